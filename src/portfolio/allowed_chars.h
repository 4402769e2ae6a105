#pragma once

#include <string_view>

// What the holdings editor's code box accepts: a blank, the digits and every letter (the
// capitals run A to V, then W, Y, X, Z; the set still holds all of them).
inline constexpr std::string_view allowedCodeChars =
    " 0123456789ABCDEFGHIJKLMNOPQRSTUVWYXZabcdefghijklmnopqrstuvwxyz";

// What the buy-price box accepts. Nothing checks the whole text: "1.2.3" can be typed.
inline constexpr std::string_view allowedPriceChars = "0123456789.";
