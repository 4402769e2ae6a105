#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Every number the quote services send arrives as text, and a reply may be cut, empty or
// garbage. These conversions read the leading number and give 0 for anything else, so no
// consumer ever has to guard against an exception or an out-of-range cast.

// The longest leading decimal number (optional sign, digits, optional "." and digits) as a
// 64-bit value; 0 when the text does not start with one. No exponent, no leading blanks.
// A number too large for a double gives an infinity of its sign.
double toDouble(std::string_view text);

// toDouble narrowed to 32 bits to the nearest float; a value that rounds beyond the float
// range gives an infinity of its sign.
float toSingle(std::string_view text);

// The leading integer (optional sign and digits) as a 32-bit value, saturated at the limits;
// 0 when there is none. "12.9" gives 12.
std::int32_t toInt(std::string_view text);

enum class Trend { Up, Down, Flat };

// Values within 1e-7 of zero count as unchanged; the same tolerance decides whether two
// prices differ, via trendOf(a - b).
inline constexpr double kTrendTolerance = 1e-7;
Trend trendOf(double value);

// Rounded half away from zero to two decimals, written with exactly two decimals ("3.50").
std::string formatFixed2(double value);

// Rounded half up at the second decimal; stays a number.
double round2(double value);

// The shortest decimal text that reads back as the same value, without exponent or trailing
// zeros: 12.5 -> "12.5", 12.0 -> "12". The float overload is shortest for the 32-bit value
// (284.50018f -> "284.50018"), which is what the monitor shows for its 32-bit profits.
std::string plainNumberText(double value);
std::string plainNumberText(float value);

// The Sina detail grid's volume and amount cells ("123.46万手", "44321.24万元"). Both go through
// the 32-bit conversion first, so large values show the 32-bit rounding the users know.
std::string volumeDisplay(std::string_view volumeShares);
std::string amountDisplay(std::string_view amountYuan);

// A detail-grid price: two decimals of the 32-bit value.
std::string priceDisplay(std::string_view price);
