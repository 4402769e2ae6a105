/*
 * Feeds any bytes to the HTML-to-plain-text conversion and checks only that it survives.
 */
#include "fuzz_input.h"
#include "platform/html_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    htmlToPlainText(fuzzText(data, size));
    return 0;
}
