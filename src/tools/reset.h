#pragma once

#include <string>
#include <string_view>

// The holdings file as first shipped: two rows, sh601988 bought at 5.2 × 1000 and sz000858
// at 155.52 × 2500, 147 bytes in the holdings file's own format.
std::string defaultHoldingsBytes();

// The digest the written file must have (MD5, upper-case hex) for a reset to count as done.
inline constexpr std::string_view kDefaultHoldingsDigest = "8333A482827E03CDAAEC05B731B072C4";

// Replaces the holdings file at `path` with the default list, reads it back and checks its
// digest. True only when the write succeeded and the file now holds exactly the default
// bytes; a file the user made read-only, or a path that cannot be written, gives false and
// keeps what was there.
bool resetHoldingsFile(const std::string& path);
