#pragma once

#include <optional>
#include <string>
#include <string_view>

// Every file the program writes goes through here: the bytes land in a temporary file beside
// the target, are flushed, and the temporary is renamed over the target. A crash or a full
// disk therefore leaves either the old file or the new one, never half of either. A target
// without any write permission is read-only and is left as it is: the write fails.
bool writeFileAtomic(const std::string& path, std::string_view bytes);

// The whole file, or nothing when it cannot be read.
std::optional<std::string> readFile(const std::string& path);

bool fileExists(const std::string& path);
