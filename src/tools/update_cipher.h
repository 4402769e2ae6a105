#pragma once

#include <optional>
#include <string>
#include <string_view>

// The update page carries its version, download address and change notes enciphered, so a
// casual edit of the hosted page cannot announce a bogus release. An enciphered field is two
// salt bytes followed by the cipher bytes, each written as two letters "A".."P" (high digit
// first). The stream cipher is an RC4 variant: j starts at 255 and gains an extra 1 per step
// in both phases, and i starts at 255 and advances by 2.

inline constexpr std::string_view kUpdateCipherKey = "73914";

// The plaintext bytes (GBK) of a field; empty for an empty field. Letters count by their
// place in the alphabet, either case; any other character counts as 0.
std::string DecipherField(std::string_view field, std::string_view key);

// The inverse, for whoever writes the page: the field that DecipherField turns back into
// plainBytes. The salt must be two bytes and none of the page's delimiters "~", "*" and "$",
// or the field would cut itself short; nothing otherwise. Empty plaintext gives the empty
// field.
std::optional<std::string> EncipherField(std::string_view plainBytes, std::string_view key,
                                         std::string_view salt);
