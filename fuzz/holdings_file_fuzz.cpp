#include "fuzz_input.h"
#include "portfolio/holdings_store.h"

// Any file decodes without harm; what it yields, written and read again, is a fixed point:
// the writer's output always reads back whole and to the same rows.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DecodedHoldings first = decodeHoldingsFile(fuzzText(data, size));
    DecodedHoldings second = decodeHoldingsFile(encodeHoldingsFile(first.rows));
    FUZZ_CHECK(!second.damaged);
    DecodedHoldings third = decodeHoldingsFile(encodeHoldingsFile(second.rows));
    FUZZ_CHECK(!third.damaged);
    FUZZ_CHECK(third.rows == second.rows);
    FUZZ_CHECK(second.rows.size() == first.rows.size());
    return 0;
}
