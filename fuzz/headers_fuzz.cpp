#include "fuzz_input.h"
#include "market/request_rules.h"

// Response and request header blocks, and two cookie texts to merge.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view block = fuzzText(data, size);
    normalizeHeaderNames(block);
    headerValue(block, "Content-Type");
    collectSetCookies(block);
    responseStatusText(block);
    responseLocation(block);
    wireHeaderLines(block);
    auto [oldCookies, newCookies] = fuzzTwoTexts(block);
    mergeCookieTexts(oldCookies, newCookies);
    return 0;
}
