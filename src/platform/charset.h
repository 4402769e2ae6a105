#pragma once

#include <optional>
#include <string>
#include <string_view>

// Text is UTF-8 inside the program; GBK only where bytes cross a file or the network.

// GBK bytes to UTF-8. A byte sequence that is not GBK becomes U+FFFD, so a damaged reply
// still yields readable text instead of failing whole.
std::string gbkToUtf8(std::string_view gbk);

// UTF-8 to GBK. A character GBK cannot hold becomes "?".
std::string utf8ToGbk(std::string_view utf8);

// Bytes in the named charset (as a web page declares it) to UTF-8; nothing when the charset
// is unknown to the converter.
std::optional<std::string> decodeAs(std::string_view bytes, std::string_view charsetName);

// Length in bytes of the GBK form of a UTF-8 text: the unit of every byte-count rule.
std::size_t gbkLength(std::string_view utf8);

// The longest prefix of GBK bytes that is at most maxBytes long and ends on a character
// boundary.
std::string_view gbkPrefix(std::string_view gbk, std::size_t maxBytes);
