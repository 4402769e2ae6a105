#pragma once

#include "portfolio/holdings_store.h"

#include <ostream>

// Failures show the holdings as text instead of bytes.
inline void PrintTo(const Holding& holding, std::ostream* out) {
    *out << "{\"" << holding.code << "\", \"" << holding.buyPrice << "\", \"" << holding.quantity
         << "\"}";
}
