#include "ui/char_filter.h"

namespace {

// The whole character is compared, not its low byte: a full-width "ｓ" (U+FF53) or a Chinese
// character whose low byte happens to be a digit is not the letter or the digit.
bool isInSet(std::string_view allowed, char32_t c) {
    for (char a : allowed) {
        if (static_cast<char32_t>(static_cast<unsigned char>(a)) == c) {
            return true;
        }
    }
    return false;
}

} // namespace

bool acceptsTypedChar(std::string_view allowed, char32_t typed) {
    return typed == kBackspace || isInSet(allowed, typed);
}

std::u32string keepAllowedChars(std::string_view allowed, std::u32string_view text) {
    std::u32string kept;
    for (char32_t c : text) {
        if (isInSet(allowed, c)) {
            kept += c;
        }
    }
    return kept;
}
