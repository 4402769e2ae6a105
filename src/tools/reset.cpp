#include "tools/reset.h"

#include "platform/files.h"
#include "platform/md5.h"

#include <cstdlib>

namespace {

// In the holdings file's format: per row an item record (kind 00, image -1, FF FF FF FF and
// four zero bytes, item value 0, the code) and one sub-item record per further cell (kind 01,
// image -1, FF FF FF FF and eight zero bytes, the text), each text followed by 00 00.
// clang-format off
constexpr char kDefaultHoldings[] =
    "\x00" "\xff\xff\xff\xff" "\xff\xff\xff\xff\x00\x00\x00\x00" "\x00\x00\x00\x00" "sh601988" "\x00\x00"
    "\x01" "\xff\xff\xff\xff" "\xff\xff\xff\xff\x00\x00\x00\x00\x00\x00\x00\x00" "5.2" "\x00\x00"
    "\x01" "\xff\xff\xff\xff" "\xff\xff\xff\xff\x00\x00\x00\x00\x00\x00\x00\x00" "1000" "\x00\x00"
    "\x00" "\xff\xff\xff\xff" "\xff\xff\xff\xff\x00\x00\x00\x00" "\x00\x00\x00\x00" "sz000858" "\x00\x00"
    "\x01" "\xff\xff\xff\xff" "\xff\xff\xff\xff\x00\x00\x00\x00\x00\x00\x00\x00" "155.52" "\x00\x00"
    "\x01" "\xff\xff\xff\xff" "\xff\xff\xff\xff\x00\x00\x00\x00\x00\x00\x00\x00" "2500" "\x00\x00";
// clang-format on

constexpr std::string_view kDefaultHelpBase = "https://lanhuapp.github.io";
constexpr std::string_view kHelpPath = "/lanhu-monitor/help/exchange-prefix.html";

} // namespace

std::string_view defaultHoldingsBytes() {
    return {kDefaultHoldings, sizeof kDefaultHoldings - 1};
}

bool resetHoldingsFile(const std::string& path) {
    if (!writeFileAtomic(path, defaultHoldingsBytes())) {
        return false;
    }
    std::optional<std::string> written = readFile(path);
    return written && Md5Hex(*written, true) == kDefaultHoldingsDigest;
}

std::string prefixHelpUrl() {
    const char* override = std::getenv("LANHU_SERVICE_BASE");
    std::string base =
        override != nullptr && *override != '\0' ? override : std::string(kDefaultHelpBase);
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    if (base.find("://") == std::string::npos) {
        base.insert(0, "http://");
    }
    return base + std::string(kHelpPath);
}
