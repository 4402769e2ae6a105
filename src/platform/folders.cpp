/*
 * Works out the folders the program uses from the Deployment value and from the machine: the
 * program folder, shipped files, desktop, export, temporary and private folders. Each public
 * function asks deployment() afresh, so a replaced value takes effect on the next call. The
 * choosing rules take their facts as arguments, apart from the reads of the machine.
 */
#include "platform/folders.h"

#include "platform/deployment.h"
#include "platform/files.h"

#include <filesystem>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string valueOr(const std::string& value, const std::string& fallback) {
    return value.empty() ? fallback : value;
}

std::string homeFolder(const Deployment& d) {
    // An empty or unset HOME falls back to /tmp, so paths built from it are never relative.
    return valueOr(d.home, "/tmp");
}

std::string withSlash(std::string path) {
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    return path;
}

std::string withoutSlash(std::string path) {
    // Keeps a lone "/" so the root stays the root; "/data//" becomes "/data".
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// Execute permission is needed as well, since without it no file in the folder can be created.
bool isWritableFolder(const std::string& path) {
    return ::access(path.c_str(), W_OK | X_OK) == 0;
}

// XDG_DESKTOP_DIR as xdg-user-dirs writes it: XDG_DESKTOP_DIR="$HOME/Desktop".
std::string desktopFromUserDirs(const Deployment& d) {
    std::string config = valueOr(d.configHome, homeFolder(d) + "/.config");
    auto text = readFile(config + "/user-dirs.dirs");
    if (!text) {
        return {};
    }
    std::istringstream lines(*text);
    std::string line;
    const std::string key = "XDG_DESKTOP_DIR=\"";
    while (std::getline(lines, line)) {
        // An empty line fails the prefix test first, so back() is never called on it.
        if (line.rfind(key, 0) != 0 || line.back() != '"') {
            continue;
        }
        // For XDG_DESKTOP_DIR="$HOME/Desktop" this takes what lies between the opening quote and
        // the closing one: $HOME/Desktop.
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.rfind("$HOME", 0) == 0) {
            // substr(5) drops the five characters of "$HOME", leaving "/Desktop" to join the home
            // folder.
            value = homeFolder(d) + value.substr(5);
        }
        return value;
    }
    return {};
}

// share/lanhu-monitor of the prefix the executable's bin/ folder belongs to, when it exists.
std::optional<std::string> installedShareFolder(const std::string& exeFolder) {
    fs::path exe(exeFolder);
    // The folder must have no trailing slash, or filename() is empty and the layout is not
    // recognised.
    if (exe.filename() != "bin") {
        return std::nullopt;
    }
    fs::path share = exe.parent_path() / "share" / "lanhu-monitor";
    std::error_code ec;
    return fs::is_directory(share, ec) ? std::optional<std::string>(share.string()) : std::nullopt;
}

} // namespace

std::string shippedFilesFolder() {
    std::string exe = executableFolder();
    return installedShareFolder(exe).value_or(exe);
}

std::string executableFolder() {
    std::error_code ec;
    // Falls back to the working directory when /proc/self/exe cannot be read.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path().string() : exe.parent_path().string();
}

std::string chooseProgramFolder(const ProgramFolderFacts& facts) {
    if (!facts.lanhuHome.empty()) {
        return withoutSlash(facts.lanhuHome);
    }
    // Even where it could (as root), an installed program does not write into bin/.
    if (facts.executableFolderWritable && !facts.installed) {
        return facts.executableFolder;
    }
    return withoutSlash(facts.dataHome) + "/lanhu-monitor";
}

std::string programFolder() {
    Deployment d = deployment();
    ProgramFolderFacts facts;
    facts.lanhuHome = d.programHome;
    // With LANHU_HOME set, none of the machine checks run: the rule returns it straight away.
    if (facts.lanhuHome.empty()) {
        facts.executableFolder = executableFolder();
        facts.executableFolderWritable = isWritableFolder(facts.executableFolder);
        facts.installed = installedShareFolder(facts.executableFolder).has_value();
        facts.dataHome = valueOr(d.dataHome, homeFolder(d) + "/.local/share");
    }
    std::string folder = chooseProgramFolder(facts);
    std::error_code ec;
    // A failure to create the folder is not reported here; the path is returned either way.
    fs::create_directories(folder, ec);
    return folder;
}

std::string programFile(const std::string& name) {
    return programFolder() + "/" + name;
}

std::string desktopFolder() {
    Deployment d = deployment();
    std::string desktop = valueOr(d.desktopDirectory, desktopFromUserDirs(d));
    // The order is the environment, then user-dirs.dirs, then ~/Desktop.
    return withSlash(desktop.empty() ? homeFolder(d) + "/Desktop" : desktop);
}

ExportFolder chooseExportFolder(const std::string& desktop, bool desktopExists,
                                const std::string& home) {
    return desktopExists ? ExportFolder{withSlash(desktop), true}
                         : ExportFolder{withSlash(home), false};
}

ExportFolder exportFolder() {
    std::string desktop = desktopFolder();
    std::error_code error;
    return chooseExportFolder(desktop, fs::is_directory(desktop, error), homeFolder(deployment()));
}

std::string tempFolder() {
    return withSlash(valueOr(deployment().tempDirectory, "/tmp"));
}

bool makePrivateFolder(const std::string& path) {
    ::mkdir(path.c_str(), 0700);
    struct stat info {};
    // lstat, not stat, so a symbolic link is seen as a link and rejected instead of followed.
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

std::string privateFolder() {
    std::string runtime = deployment().runtimeDirectory;
    std::string candidates[] = {
        runtime.empty() ? std::string() : withSlash(runtime) + "lanhu-monitor",
        tempFolder() + "lanhu-monitor-" + std::to_string(::geteuid()),
    };
    for (const std::string& candidate : candidates) {
        if (!candidate.empty() && makePrivateFolder(candidate)) {
            return candidate + "/";
        }
    }
    return {};
}
