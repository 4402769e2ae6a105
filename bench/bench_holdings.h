#pragma once

#include "portfolio/holdings_store.h"

#include <cstdio>
#include <vector>

// The holdings every benchmark measures with: distinct Shanghai codes of the exchange's shape
// (sh600000, sh600001, …), so a refresh asks for as many codes as there are holdings, and the
// simulator gives each a generated name and price.
inline std::vector<Holding> benchHoldings(std::size_t count) {
    std::vector<Holding> holdings;
    for (std::size_t i = 0; i < count; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "sh%06zu", 600000 + i);
        holdings.push_back({code, "10.5", "1000"});
    }
    return holdings;
}
