/*
 * Writes the two default holdings rows atomically, then reads the file back and compares its MD5
 * with kDefaultHoldingsDigest; a failed write, a failed read or any other content gives false.
 */
#include "tools/reset.h"

#include "platform/files.h"
#include "platform/md5.h"
#include "portfolio/holdings_store.h"

std::string defaultHoldingsBytes() {
    return encodeHoldingsFile({{"sh601988", "5.2", "1000"}, {"sz000858", "155.52", "2500"}});
}

bool resetHoldingsFile(const std::string& path) {
    if (!writeFileAtomic(path, defaultHoldingsBytes())) {
        return false;
    }
    std::optional<std::string> written = readFile(path);
    return written && Md5Hex(*written, true) == kDefaultHoldingsDigest;
}
