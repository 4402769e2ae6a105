#include "fuzz_input.h"
#include "portfolio/monitor_sort.h"

// Any file decodes without harm, and what it yields is written so it reads back whole and the
// same.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DecodedMonitorList first = decodeMonitorListSettings(fuzzText(data, size));
    DecodedMonitorList second =
        decodeMonitorListSettings(encodeMonitorListSettings(first.settings));
    FUZZ_CHECK(!second.damaged);
    FUZZ_CHECK(second.settings == first.settings);
    return 0;
}
