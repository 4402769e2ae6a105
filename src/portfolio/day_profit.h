#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Today's profit or loss of a holding: the quote's change (current price minus yesterday's
// close) times the quantity, in fen of the quote's own currency. Worked out in whole decimal
// digits, not binary fractions, so 0.015 × 1 is 0.02 as the user reckons it.

// Nothing when there is no quote, or when the change is not a number or the product does not
// fit: such a row shows "--" and adds nothing to the total. The quantity is read as the
// monitor's profit reads it (its leading whole number). Half a fen rounds away from zero.
std::optional<std::int64_t> dayProfitFen(std::string_view change, std::string_view quantity);

// "12.30", "-0.05", "0.00"; "--" without a figure.
std::string dayProfitText(std::optional<std::int64_t> fen);

// The sum of the figures there are; nothing when no row has one, or when the sum does not fit.
std::optional<std::int64_t> dayProfitTotal(const std::vector<std::optional<std::int64_t>>& rows);
