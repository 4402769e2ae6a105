#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The program's own files (the holdings, the price alerts, the monitor list's settings) are
// read the same way: whatever whole rows a damaged file still holds are taken, its bytes are
// kept beside it before the next save can overwrite them, and the user is told once.

struct OwnFileLoad {
    bool found = false;   // the file existed and could be read
    bool damaged = false; // the bytes held something the program never writes
    // Where the damaged file's original bytes were kept; empty when that copy failed.
    std::string keptCopy;
};

// Takes what it can from the bytes; true when they were damaged.
using OwnFileDecoder = std::function<bool(std::string_view bytes)>;

// A missing file decodes nothing and is no damage. An unreadable file, or one longer than
// maxBytes (its first maxBytes are decoded), counts as damaged; so does whatever the decoder
// calls damaged, and then the bytes read are copied beside the file (see damagedCopyPath).
OwnFileLoad loadOwnFile(const std::string& path, const OwnFileDecoder& decode,
                        std::size_t maxBytes);

// The program's text files hold one row a line, each ending in CR LF (LF alone is taken too).
struct OwnLinesRead {
    std::size_t taken = 0; // lines `take` accepted
    bool damaged = false;  // a line was refused, or the last one ends without its end
};
// Hands each whole line, without its end, to `take`, which says whether it is one the file
// holds.
OwnLinesRead readOwnLines(std::string_view bytes,
                          const std::function<bool(std::string_view line)>& take);

// "1.ini.damaged" beside the file, or, when a different earlier copy already sits there,
// the first of "1.ini.damaged.2", ".3" … that is free or holds the same bytes.
std::string damagedCopyPath(const std::string& path, std::string_view bytes);

// What the user is told, once, after a load found the file damaged; nothing otherwise.
// fileTitle names the file as the user knows it ("自选股文件 1.ini").
std::optional<std::string> damagedFileNotice(std::string_view fileTitle, const OwnFileLoad& load,
                                             std::size_t rowsRead);
