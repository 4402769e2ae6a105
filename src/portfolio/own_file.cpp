/*
 * Loads the program's own files with a bounded read, hands the bytes to a caller's decoder, and
 * keeps a copy of anything damaged under a free or matching ".damaged" name. readOwnLines does the
 * CR LF line splitting the decoders share, and damagedFileNotice builds the user's message from
 * the load's result and the decoder's row count.
 */
#include "portfolio/own_file.h"

#include "platform/files.h"

#include <algorithm>
#include <cstdio>

namespace {

// At most maxBytes + 1 bytes, so a file beyond the bound is seen without reading it all.
std::optional<std::string> readBounded(const std::string& path, std::size_t maxBytes) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return std::nullopt;
    }
    std::string content;
    char buffer[65536];
    std::size_t n = 0;
    // Each read asks for no more than is left of maxBytes + 1, so a file exactly maxBytes long
    // reads whole and one byte more marks it too long.
    while (content.size() <= maxBytes &&
           (n = std::fread(buffer, 1, std::min(sizeof buffer, maxBytes + 1 - content.size()), f)) >
               0) {
        content.append(buffer, n);
    }
    // A read error discards whatever was read, which loadOwnFile counts as damage.
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        return std::nullopt;
    }
    return content;
}

} // namespace

OwnFileLoad loadOwnFile(const std::string& path, const OwnFileDecoder& decode,
                        std::size_t maxBytes) {
    OwnFileLoad result;
    if (!fileExists(path)) {
        return result;
    }
    result.found = true;
    std::optional<std::string> bytes = readBounded(path, maxBytes);
    if (!bytes) {
        result.damaged = true;
        return result;
    }
    if (bytes->size() > maxBytes) {
        // Too long to hold in memory whole: the file itself is moved aside, so every byte of
        // it stays, and what its first maxBytes hold is taken.
        bytes->resize(maxBytes);
        // The decoder's verdict is not needed here: an oversized file is damaged either way.
        decode(*bytes);
        result.damaged = true;
        std::string aside = damagedCopyPath(path, {});
        if (std::rename(path.c_str(), aside.c_str()) == 0) {
            result.keptCopy = aside;
        }
        return result;
    }
    result.damaged = decode(*bytes);
    if (result.damaged) {
        std::string copy = damagedCopyPath(path, *bytes);
        if (writeFileAtomic(copy, *bytes)) {
            result.keptCopy = copy;
        }
    }
    return result;
}

OwnLinesRead readOwnLines(std::string_view bytes,
                          const std::function<bool(std::string_view line)>& take) {
    OwnLinesRead read;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        // With "a\r\nb" the line "a" is taken and the loop stops at "b", which has no line end and
        // is never handed to take.
        if (end == std::string_view::npos) {
            read.damaged = true; // cut short
            break;
        }
        std::string_view line = bytes.substr(pos, end - pos);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        pos = end + 1;
        if (take(line)) {
            ++read.taken;
        } else {
            read.damaged = true;
        }
    }
    return read;
}

std::string damagedCopyPath(const std::string& path, std::string_view bytes) {
    std::string base = path + ".damaged";
    std::string candidate = base;
    for (int n = 2;; ++n) {
        // A copy already holding the same bytes is reused, so loading one damaged file again does
        // not add another copy.
        if (!fileExists(candidate) || readFile(candidate) == bytes) {
            return candidate;
        }
        candidate = base + "." + std::to_string(n);
    }
}

std::optional<std::string> damagedFileNotice(std::string_view fileTitle, const OwnFileLoad& load,
                                             std::size_t rowsRead) {
    if (!load.damaged) {
        return std::nullopt;
    }
    std::string text = std::string(fileTitle) + " 已损坏，只读出了其中完整的 " +
                       std::to_string(rowsRead) + " 条记录。\r\n\r\n";
    // With no kept copy the message warns that the next save overwrites the original.
    if (load.keptCopy.empty()) {
        return text + "原文件无法另存，之后的保存会覆盖它。";
    }
    return text + "原文件已原样另存为：\r\n" + load.keptCopy;
}
