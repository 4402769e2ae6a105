#include "ui/char_filter.h"

bool acceptsTypedChar(std::string_view allowed, char32_t typed) {
    if (typed == kBackspace) {
        return true;
    }
    // The whole character is compared, not its low byte: a full-width "ｓ" (U+FF53) or a
    // Chinese character whose low byte happens to be a digit is not the letter or the digit.
    for (char c : allowed) {
        if (static_cast<char32_t>(static_cast<unsigned char>(c)) == typed) {
            return true;
        }
    }
    return false;
}
