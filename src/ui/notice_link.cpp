/*
 * Compares without regard to case: each character is lowered and must match the lowercase
 * constant, and the lengths must be equal.
 */
#include "ui/notice_link.h"

#include <algorithm>
#include <cctype>

bool isFunctionLink(std::string_view target) {
    constexpr std::string_view kFunction = "function";
    return std::ranges::equal(target, kFunction, [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}
