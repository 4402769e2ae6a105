/*
 * Runs every number parser and display formatter on any bytes, and on the parsed values; the only
 * property checked is that the parsed double is never NaN.
 */
#include "fuzz_input.h"
#include "market/numbers.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = fuzzText(data, size);
    double d = toDouble(text);
    float f = toSingle(text);
    toInt(text);
    trendOf(d);
    formatFixed2(d);
    round2(d);
    plainNumberText(d);
    plainNumberText(f);
    volumeDisplay(text);
    amountDisplay(text);
    priceDisplay(text);
    FUZZ_CHECK(!std::isnan(d));
    return 0;
}
