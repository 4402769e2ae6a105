#pragma once

#include <string>
#include <string_view>
#include <vector>

// Small text helpers for protocol texts (header names, cookie names, charset names), where
// case is ASCII case and blanks are spaces and tabs.

bool equalIgnoringCase(std::string_view a, std::string_view b);
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix);
std::size_t findIgnoringCase(std::string_view text, std::string_view part);
bool containsIgnoringCase(std::string_view text, std::string_view part);
std::string toLowerAscii(std::string_view text);
std::string_view trimBlanks(std::string_view text);

// Every piece between separators, empty pieces included: "a,,b" gives "a", "", "b".
std::vector<std::string_view> splitText(std::string_view text, std::string_view separator);
