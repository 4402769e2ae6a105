#include "market/numbers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t countDigits(std::string_view text, std::size_t from) {
    std::size_t end = from;
    while (end < text.size() && isDigit(text[end])) {
        ++end;
    }
    return end - from;
}

// The leading number split into its sign and its unsigned part, which is what from_chars
// accepts (it knows no "+").
struct LeadingNumber {
    bool negative = false;
    std::string_view integerDigits;
    std::string_view magnitude; // digits, possibly followed by "." and digits
};

std::optional<LeadingNumber> leadingNumber(std::string_view text, bool withFraction) {
    LeadingNumber number;
    std::size_t start = 0;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        number.negative = text[0] == '-';
        start = 1;
    }
    std::size_t integerLength = countDigits(text, start);
    if (integerLength == 0) {
        return std::nullopt;
    }
    std::size_t length = integerLength;
    if (withFraction && start + length < text.size() && text[start + length] == '.') {
        std::size_t fractionLength = countDigits(text, start + length + 1);
        if (fractionLength > 0) {
            length += 1 + fractionLength;
        }
    }
    number.integerDigits = text.substr(start, integerLength);
    number.magnitude = text.substr(start, length);
    return number;
}

bool hasNonZeroDigit(std::string_view digits) {
    return digits.find_first_not_of('0') != std::string_view::npos;
}

// Room for the longest fixed-notation double (309 integer digits) with sign and fraction.
using NumberBuffer = std::array<char, 512>;

template <typename T> std::string shortestFixedText(T value) {
    NumberBuffer buffer;
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                   std::chars_format::fixed);
    std::string text(buffer.data(), ec == std::errc() ? end : buffer.data());
    return text == "-0" ? "0" : text;
}

// Adds one unit in the last place of a text of decimal digits ("129" -> "130", "99" -> "100").
void incrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

// Rounds the value as it reads in decimal, so 0.285 becomes 0.29 as a person expects and
// not 0.28 as the binary value 0.28499999... would give. Ties go away from zero.
std::string roundedTwoDecimals(double value) {
    if (!std::isfinite(value)) {
        return shortestFixedText(value);
    }
    std::string text = shortestFixedText(value);
    bool negative = text.front() == '-';
    if (negative) {
        text.erase(0, 1);
    }
    std::size_t point = text.find('.');
    std::string integerPart = text.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    std::string digits = integerPart + (fraction + "00").substr(0, 2);
    if (fraction.size() > 2 && fraction[2] >= '5') {
        incrementDigits(digits);
    }
    std::string result =
        digits.substr(0, digits.size() - 2) + "." + digits.substr(digits.size() - 2);
    bool zero = !hasNonZeroDigit(digits);
    return negative && !zero ? "-" + result : result;
}

} // namespace

double toDouble(std::string_view text) {
    auto number = leadingNumber(text, true);
    if (!number) {
        return 0.0;
    }
    double value = 0.0;
    const char* first = number->magnitude.data();
    const char* last = first + number->magnitude.size();
    auto [end, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
    if (ec == std::errc::result_out_of_range) {
        // Without an exponent a number is out of range either by being huge or by being a
        // long run of zeros after the point.
        value =
            hasNonZeroDigit(number->integerDigits) ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (ec != std::errc()) {
        value = 0.0;
    }
    if (value == 0.0) {
        return 0.0;
    }
    return number->negative ? -value : value;
}

float toSingle(std::string_view text) {
    double value = toDouble(text);
    // Converting a finite double beyond the float range is undefined, so the rounding to
    // nearest is spelled out there: up to half a step above FLT_MAX stays FLT_MAX.
    constexpr double kMax = std::numeric_limits<float>::max();
    const double kOverflow = kMax + std::ldexp(1.0, 127 - 24);
    double magnitude = std::fabs(value);
    float sign = value < 0 ? -1.0f : 1.0f;
    if (magnitude >= kOverflow) {
        return sign * std::numeric_limits<float>::infinity();
    }
    if (magnitude > kMax) {
        return sign * std::numeric_limits<float>::max();
    }
    return static_cast<float>(value);
}

std::int32_t toInt(std::string_view text) {
    auto number = leadingNumber(text, false);
    if (!number) {
        return 0;
    }
    std::uint64_t magnitude = 0;
    const char* first = number->magnitude.data();
    auto [end, ec] = std::from_chars(first, first + number->magnitude.size(), magnitude);
    if (ec != std::errc()) {
        magnitude = std::numeric_limits<std::uint64_t>::max();
    }
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    if (number->negative) {
        return magnitude > kMax ? std::numeric_limits<std::int32_t>::min()
                                : -static_cast<std::int32_t>(magnitude);
    }
    return magnitude > kMax ? std::numeric_limits<std::int32_t>::max()
                            : static_cast<std::int32_t>(magnitude);
}

Trend trendOf(double value) {
    if (value > kTrendTolerance) {
        return Trend::Up;
    }
    if (value < -kTrendTolerance) {
        return Trend::Down;
    }
    return Trend::Flat;
}

std::string formatFixed2(double value) {
    return roundedTwoDecimals(value);
}

double round2(double value) {
    if (!std::isfinite(value)) {
        return value;
    }
    return toDouble(roundedTwoDecimals(value));
}

std::string plainNumberText(double value) {
    return shortestFixedText(value);
}

std::string plainNumberText(float value) {
    return shortestFixedText(value);
}

std::string volumeDisplay(std::string_view volumeShares) {
    double tenThousandLots = static_cast<double>(toSingle(volumeShares)) / 1000000.0;
    return plainNumberText(round2(tenThousandLots)) + "万手";
}

std::string amountDisplay(std::string_view amountYuan) {
    double tenThousandYuan = static_cast<double>(toSingle(amountYuan)) / 10000.0;
    return formatFixed2(round2(tenThousandYuan)) + "万元";
}

std::string priceDisplay(std::string_view price) {
    return formatFixed2(toSingle(price));
}
