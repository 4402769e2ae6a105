/*
 * Restarts the program. RestartProgram finds its executable through /proc/self/exe and writes
 * Restart.sh, a script that sleeps, starts that executable in the background and deletes itself.
 * It then launches the script detached and ends this process with _exit(0), so it returns a
 * RestartFailure only when one of those steps fails. restartBatchText fills a batch template with
 * a path and delay and converts it to GBK.
 */
#include "tools/restart.h"

#include "platform/charset.h"
#include "platform/files.h"
#include "platform/folders.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace {

// 秒数 and <文件名> are placeholders that restartBatchText replaces, each only at its first occurrence.
constexpr std::string_view kBatchTemplate = "@echo off \r\n"
                                            "@ping 127.0.0.1 -n 秒数 >nul\r\n"
                                            "start \"\" \"<文件名>\"\r\n"
                                            "del Restart.bat";

void replaceFirst(std::string& text, std::string_view placeholder, const std::string& value) {
    std::size_t at = text.find(placeholder);
    if (at != std::string::npos) {
        text.replace(at, placeholder.size(), value);
    }
}

// The script runs in a session of its own with nothing of ours open but the standard
// streams, so it outlives this process and the new copy inherits no lock or socket.
bool startDetached(const std::string& script) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    // With POSIX_SPAWN_SETSIGMASK this empty mask keeps signals blocked here from staying blocked
    // in the script and the program it starts.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
    std::string shell = "/bin/sh";
    char* argv[] = {shell.data(), const_cast<char*>(script.c_str()), nullptr};
    pid_t pid = 0;
    // Only whether the spawn began is checked; the child is never waited for.
    int result = posix_spawn(&pid, shell.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return result == 0;
}

} // namespace

int restartDelay(std::optional<int> requested) {
    // A missing, zero or negative delay falls back to kDefaultRestartDelay: 0 gives the default, 3
    // stays 3.
    return requested && *requested >= 1 ? *requested : kDefaultRestartDelay;
}

std::string restartBatchText(const std::string& programPath, int delay) {
    std::string script(kBatchTemplate);
    replaceFirst(script, "<文件名>", programPath);
    replaceFirst(script, "秒数", std::to_string(delay));
    return utf8ToGbk(script);
}

std::string restartShellScript(const std::string& programPath, const std::string& scriptPath,
                               int delay) {
    std::string script = "#!/bin/sh\n";
    script += "sleep " + std::to_string(delay) + "\n";
    // The trailing & lets the script go on to its rm line while the new copy runs.
    script += shellQuote(programPath) + " &\n";
    script += "rm -f -- " + shellQuote(scriptPath) + "\n";
    return script;
}

std::string shellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        // Each single quote becomes '\'' (close, escaped quote, reopen), so it's is quoted as
        // 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

std::optional<std::string> runningProgramPath() {
    std::error_code ec;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    // A link that cannot be read, or one that names no existing file, gives no path.
    if (ec || !fileExists(program.string())) {
        return std::nullopt;
    }
    return program.string();
}

RestartFailure RestartProgram(int delay) {
    std::optional<std::string> program = runningProgramPath();
    if (!program) {
        return {"the program's own file cannot be found"};
    }
    std::string script = programFile("Restart.sh");
    WriteResult written =
        writeFileAtomic(script, restartShellScript(*program, script, restartDelay(delay)));
    if (!written) {
        return {"cannot write " + script + ": " + written.reason()};
    }
    // A script that could not be launched is removed, ignoring any removal error, so no stale
    // Restart.sh is left behind.
    if (!startDetached(script)) {
        std::error_code ignored;
        std::filesystem::remove(script, ignored);
        return {"cannot start " + script};
    }
    ::_exit(0);
}
