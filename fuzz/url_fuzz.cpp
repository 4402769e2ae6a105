/*
 * Splits any bytes as a URL into host, port and path, and rebases it; whatever the input, the port
 * must stay between 0 and 65535.
 */
#include "fuzz_input.h"
#include "market/http_fetch.h"
#include "market/service_address.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view url = fuzzText(data, size);
    urlHost(url);
    urlHost(url, true);
    int port = urlPort(url);
    FUZZ_CHECK(port >= 0 && port <= 65535);
    urlPath(url);
    rebaseUrl(url);
    return 0;
}
