#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr mode_t kNewFileMode = 0644;
// As many links as the system itself follows before it gives up (ELOOP).
constexpr int kMaxLinks = 40;

struct ErrorReason {
    int error;
    const char* reason;
};

constexpr ErrorReason kErrorReasons[] = {
    {ENOSPC, "磁盘空间不足"},       {EDQUOT, "磁盘空间不足（超出配额）"},
    {EFBIG, "文件超出大小限制"},    {EACCES, "没有写入权限"},
    {EPERM, "没有写入权限"},        {EROFS, "磁盘为只读"},
    {ENOENT, "文件夹不存在"},       {ENOTDIR, "文件夹不存在"},
    {EISDIR, "同名的文件夹已存在"}, {EIO, "磁盘读写出错"},
    {ELOOP, "链接层数过多"},        {ENAMETOOLONG, "路径过长"},
};

int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// No write permission for anyone: the user has protected the file. A rename would replace it
// regardless (and root ignores permission bits altogether), so the protection is checked here.
bool isReadOnlyFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0;
}

// The file a path finally names: a symbolic link is followed (also one whose target does not
// exist yet), so the rename replaces the target and the link stays.
std::optional<std::string> finalTarget(const std::string& path) {
    fs::path current(path);
    for (int links = 0; links < kMaxLinks; ++links) {
        std::error_code ec;
        if (!fs::is_symlink(current, ec)) {
            return current.string();
        }
        fs::path target = fs::read_symlink(current, ec);
        if (ec) {
            return std::nullopt;
        }
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return std::nullopt;
}

// The permissions the new file gets: the old file's, so a file the user shared with a group or
// kept private stays so.
mode_t modeFor(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? st.st_mode & 07777
                                                                 : kNewFileMode;
}

int fillTemporary(int fd, mode_t mode, std::string_view bytes) {
    if (::fchmod(fd, mode) != 0) {
        return errno;
    }
    if (int error = writeAll(fd, bytes)) {
        return error;
    }
    return ::fsync(fd) == 0 ? 0 : errno;
}

int writeThroughTemporary(const std::string& path, std::string_view bytes) {
    std::string temp = path + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        return errno;
    }
    int error = fillTemporary(fd, modeFor(path), bytes);
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temp.c_str());
    }
    return error;
}

} // namespace

std::string WriteResult::reason() const {
    if (ok()) {
        return {};
    }
    for (const ErrorReason& known : kErrorReasons) {
        if (known.error == error) {
            return known.reason;
        }
    }
    return "写入出错（错误码 " + std::to_string(error) + "）";
}

WriteResult writeFileAtomic(const std::string& path, std::string_view bytes) {
    std::optional<std::string> target = finalTarget(path);
    if (!target) {
        return {ELOOP};
    }
    if (isReadOnlyFile(*target)) {
        return {EACCES};
    }
    return {writeThroughTemporary(*target, bytes)};
}

std::optional<std::string> readFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return std::nullopt;
    }
    std::string content;
    char buffer[65536];
    std::size_t n;
    while (content.size() <= kMaxReadBytes && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        content.append(buffer, n);
    }
    bool failed = std::ferror(f) != 0 || content.size() > kMaxReadBytes;
    std::fclose(f);
    if (failed) {
        return std::nullopt;
    }
    return content;
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
