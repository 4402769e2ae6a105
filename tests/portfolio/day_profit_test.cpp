#include "portfolio/day_profit.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(DayProfit, ChangeTimesQuantityToTheFen) {
    struct Case {
        std::string_view change;
        std::string_view quantity;
        const char* shown;
    };
    const Case cases[] = {
        {"0.12", "1000", "120.00"},
        {"-0.35", "2500", "-875.00"},
        {"0.00", "1000", "0.00"},
        // Decimal, not binary: 0.015 and 1.005 are exact halves of a fen and round away from
        // zero, where a double would read 0.01499… and 1.00499….
        {"0.015", "1", "0.02"},
        {"-0.015", "1", "-0.02"},
        {"1.005", "1", "1.01"},
        {"0.004", "1", "0.00"},
        {"-0.004", "1", "0.00"},
        // Hong Kong quotes carry three decimals.
        {"-1.234", "300", "-370.20"},
        {"+2.5", "10", "25.00"},
        // The quantity is read as the profit column reads it.
        {"0.10", "100.9", "10.00"},
        {"0.10", "abc", "0.00"},
        {"0.10", "-200", "-20.00"},
        {"999999999999.999999", "2147483647", "--"},
        // Not a number: no figure.
        {"", "100", "--"},
        {"-", "100", "--"},
        {"1.2.3", "100", "--"},
        {"12a", "100", "--"},
        {"1234567890123", "1", "--"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dayProfitText(dayProfitFen(c.change, c.quantity)), c.shown)
            << c.change << " × " << c.quantity;
    }
}

TEST(DayProfit, TheTotalAddsOnlyRowsWithAFigure) {
    struct Case {
        std::vector<std::optional<std::int64_t>> rows;
        const char* shown;
    };
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    const Case cases[] = {
        {{12000, std::nullopt, -87500}, "-755.00"},
        {{std::nullopt, 5}, "0.05"},
        {{std::nullopt, std::nullopt}, "--"},
        {{}, "--"},
        {{-5, 5}, "0.00"},
        {{kMax, 1}, "--"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dayProfitText(dayProfitTotal(c.rows)), c.shown);
    }
}

TEST(DayProfit, TheLargestFiguresShowWhole) {
    EXPECT_EQ(dayProfitText(std::numeric_limits<std::int64_t>::min()), "-92233720368547758.08");
    EXPECT_EQ(dayProfitText(std::numeric_limits<std::int64_t>::max()), "92233720368547758.07");
}

} // namespace
