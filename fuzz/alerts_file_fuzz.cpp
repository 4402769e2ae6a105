#include "fuzz_input.h"
#include "portfolio/price_alerts.h"

// Any file decodes without harm; what it yields, written and read again, reads back whole and
// the same.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DecodedAlerts first = decodeAlertsFile(fuzzText(data, size));
    DecodedAlerts second = decodeAlertsFile(encodeAlertsFile(first.settings));
    FUZZ_CHECK(!second.damaged);
    DecodedAlerts third = decodeAlertsFile(encodeAlertsFile(second.settings));
    FUZZ_CHECK(!third.damaged);
    FUZZ_CHECK(third.settings == second.settings);
    return 0;
}
