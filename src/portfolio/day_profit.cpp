#include "portfolio/day_profit.h"

#include "market/numbers.h"

#include <cstdlib>
#include <limits>

namespace {

constexpr std::string_view kMissing = "--";

// Digits after the point that count; a quote carries at most three.
constexpr int kScaleDigits = 6;
constexpr std::int64_t kScale = 1'000'000;
// Digits before the point: beyond them no change is a real one.
constexpr std::size_t kMaxWholeDigits = 12;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The whole text as a number in millionths: an optional sign, digits, an optional point and
// digits (those beyond the sixth are dropped). Nothing for anything else.
std::optional<std::int64_t> millionths(std::string_view text) {
    bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    std::size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if (whole.empty() || whole.size() > kMaxWholeDigits) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (char c : whole) {
        if (!isDigit(c)) {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    std::int64_t unit = kScale;
    for (std::size_t i = 0; i < fraction.size(); ++i) {
        if (!isDigit(fraction[i])) {
            return std::nullopt;
        }
        if (static_cast<int>(i) < kScaleDigits) {
            unit /= 10;
            value = value * 10 + (fraction[i] - '0');
        }
    }
    value *= unit;
    return negative ? -value : value;
}

} // namespace

std::optional<std::int64_t> dayProfitFen(std::string_view change, std::string_view quantity) {
    std::optional<std::int64_t> perShare = millionths(change);
    if (!perShare) {
        return std::nullopt;
    }
    // Millionths of a yuan times shares, then to fen (ten thousand millionths), half away from
    // zero: whole fen per share times the shares, plus the rounded rest, on magnitudes.
    std::int64_t shares = toInt(quantity);
    bool negative = (*perShare < 0) != (shares < 0);
    auto perShareMagnitude = static_cast<std::uint64_t>(*perShare < 0 ? -*perShare : *perShare);
    auto sharesMagnitude = static_cast<std::uint64_t>(shares < 0 ? -shares : shares);
    constexpr std::uint64_t kPerFen = kScale / 100;
    std::uint64_t whole = 0;
    std::uint64_t fen = 0;
    std::uint64_t rest = (perShareMagnitude % kPerFen * sharesMagnitude + kPerFen / 2) / kPerFen;
    if (__builtin_mul_overflow(perShareMagnitude / kPerFen, sharesMagnitude, &whole) ||
        __builtin_add_overflow(whole, rest, &fen) ||
        fen > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return std::nullopt;
    }
    auto signedFen = static_cast<std::int64_t>(fen);
    return negative ? -signedFen : signedFen;
}

std::string dayProfitText(std::optional<std::int64_t> fen) {
    if (!fen) {
        return std::string(kMissing);
    }
    std::uint64_t magnitude =
        *fen < 0 ? 0 - static_cast<std::uint64_t>(*fen) : static_cast<std::uint64_t>(*fen);
    std::string cents = std::to_string(magnitude % 100);
    return (*fen < 0 ? "-" : "") + std::to_string(magnitude / 100) + "." +
           (cents.size() < 2 ? "0" + cents : cents);
}

std::optional<std::int64_t> dayProfitTotal(const std::vector<std::optional<std::int64_t>>& rows) {
    std::optional<std::int64_t> total;
    for (const std::optional<std::int64_t>& fen : rows) {
        if (!fen) {
            continue;
        }
        std::int64_t sum = 0;
        if (__builtin_add_overflow(total.value_or(0), *fen, &sum)) {
            return std::nullopt;
        }
        total = sum;
    }
    return total;
}
