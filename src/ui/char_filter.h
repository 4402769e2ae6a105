#pragma once

#include <string>
#include <string_view>

inline constexpr char32_t kBackspace = 8;

// Whether an entry box that takes only the characters of `allowed` keeps a character typed
// into it. Backspace is always kept, so the user can still correct the text; every other
// control character (the clipboard and select-all shortcuts among them) is not.
bool acceptsTypedChar(std::string_view allowed, char32_t typed);

// What such a box keeps of a pasted text: the characters of `allowed`, in their order. Line
// breaks, blanks outside the set and look-alikes such as full-width letters are dropped.
std::u32string keepAllowedChars(std::string_view allowed, std::u32string_view text);
