#pragma once

#include <string>
#include <string_view>

// MD5 of the bytes as hexadecimal text: 32 digits, lower case unless `upper`; with
// `shortForm` the 16 digits from the 9th on.
std::string Md5Hex(std::string_view bytes, bool upper = false, bool shortForm = false);
