/*
 * Converts any bytes as markup and requires the resulting HTML to end with a closing font tag and
 * CRLF.
 */
#include "fuzz_input.h"
#include "ui/markup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string html = markupToHtml(fuzzText(data, size));
    FUZZ_CHECK(html.ends_with("</font>\r\n"));
    return 0;
}
