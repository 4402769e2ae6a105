#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What a write did: written, or the system's error number of the step that failed.
struct WriteResult {
    int error = 0;

    bool ok() const { return error == 0; }
    explicit operator bool() const { return ok(); }
    // Why it failed, in the words the user is told ("磁盘空间不足"); empty when written.
    std::string reason() const;
};

// Every file the program writes goes through here: the bytes land in a temporary file beside
// the target, are flushed, and the temporary is renamed over the target. A crash or a full
// disk therefore leaves either the old file or the new one, never half of either, and no
// temporary behind. What the user set stays: an existing file keeps its permissions, and a
// symbolic link keeps pointing where it did while its target gets the new bytes. A target
// without any write permission is read-only and is left as it is: the write fails.
WriteResult writeFileAtomic(const std::string& path, std::string_view bytes);

// Far beyond any file the program keeps or reads (its largest, 1.ini, holds a few KiB); a
// larger one is damaged or not one of ours and is not taken into memory.
constexpr std::size_t kMaxReadBytes = 64 * 1024 * 1024;

// The whole file, or nothing when it cannot be read or is larger than kMaxReadBytes.
std::optional<std::string> readFile(const std::string& path);

bool fileExists(const std::string& path);
