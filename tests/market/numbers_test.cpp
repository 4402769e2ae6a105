#include "market/numbers.h"

#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

// 400 nines overflow double, whose maximum is near 1.8e308. A 1 at the 401st decimal place
// underflows to zero.
const std::string kHugeDigits = std::string(400, '9');
const std::string kTinyFraction = "0." + std::string(400, '0') + "1";
constexpr double kInf = std::numeric_limits<double>::infinity();

struct DoubleCase {
    std::string text;
    double expected;
};

TEST(ToDouble, ReadsTheLeadingDecimalNumberAndNothingElse) {
    // A sign and a trailing dot are accepted, but an exponent is not read, so "1e5" gives 1. Text
    // that does not start with a sign or a digit gives 0: a leading dot, a space, "nan" or "inf".
    // Hex gives 0 too. Leading zeros are fine.
    const DoubleCase cases[] = {
        {"5.50", 5.5},
        {"-3.25", -3.25},
        {"+2", 2},
        {"12.5abc", 12.5},
        {"0.36\";\n", 0.36},
        {"5.", 5},
        {"1e5", 1},
        {"1.5e3", 1.5},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {".5", 0},
        {" 5", 0},
        {"--5", 0},
        {"0x1A", 0},
        {"nan", 0},
        {"inf", 0},
        {kHugeDigits, kInf},
        {"-" + kHugeDigits, -kInf},
        {kTinyFraction, 0},
        {"00012.50", 12.5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toDouble(c.text), c.expected) << "text: " << c.text;
    }
}

TEST(ToDouble, NegativeZeroReadsAsPlainZero) {
    // "-0.00" yields positive zero, so the formatted text never shows "-0.00".
    EXPECT_FALSE(std::signbit(toDouble("-0.00")));
    EXPECT_EQ(formatFixed2(toDouble("-0.00")), "0.00");
}

TEST(ToSingle, NarrowsToTheNearestFloatAndSaturatesBeyondItsRange) {
    EXPECT_EQ(toSingle("5.2"), 5.2f);
    // 123456789 lies between 2^26 and 2^27, where floats are spaced 8 apart, so it rounds to
    // 123456792. Likewise 443212345 lies where the spacing is 32 and becomes 443212352.
    EXPECT_EQ(toSingle("123456789"), 123456792.0f);
    EXPECT_EQ(toSingle("443212345.000"), 443212352.0f);
    EXPECT_EQ(toSingle("x"), 0.0f);
    // Just above FLT_MAX but closer to it than to the next step still rounds to FLT_MAX.
    EXPECT_EQ(toSingle("340282350000000000000000000000000000001"), FLT_MAX);
    // 1e39 is past FLT_MAX (about 3.4e38) by more than rounding covers, so it saturates to
    // infinity.
    EXPECT_EQ(toSingle("1" + std::string(39, '0')), std::numeric_limits<float>::infinity());
    EXPECT_EQ(toSingle("-1" + std::string(39, '0')), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(toSingle(kHugeDigits), std::numeric_limits<float>::infinity());
}

struct IntCase {
    std::string text;
    std::int32_t expected;
};

TEST(ToInt, ReadsTheLeadingIntegerSaturatingAtTheLimits) {
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    const IntCase cases[] = {
        {"1000", 1000},
        {"12.9", 12},
        {"-7", -7},
        {"+7", 7},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"1e5", 1},
        {"2147483647", kMax},
        {"2147483648", kMax},
        {"-2147483648", kMin},
        {"-2147483649", kMin},
        {"99999999999", kMax},
        {kHugeDigits, kMax},
        {"-" + kHugeDigits, kMin},
        {"0007", 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toInt(c.text), c.expected) << "text: " << c.text;
    }
}

TEST(TrendOf, UsesTheTolerance) {
    // 1e-7 still counts as Flat while 2e-7 is Up, so the tolerance lies between them. NaN is Flat
    // and infinity is Up.
    const std::pair<double, Trend> cases[] = {
        {0.0, Trend::Flat},   {-0.01, Trend::Down},        {0.01, Trend::Up},
        {1e-8, Trend::Flat},  {-1e-8, Trend::Flat},        {1e-7, Trend::Flat},
        {-1e-7, Trend::Flat}, {2e-7, Trend::Up},           {-2e-7, Trend::Down},
        {kInf, Trend::Up},    {std::nan(""), Trend::Flat},
    };
    for (const auto& [value, trend] : cases) {
        EXPECT_EQ(trendOf(value), trend) << "value: " << value;
    }
    // The text reads as 1e-8, which is inside the tolerance.
    EXPECT_EQ(trendOf(toDouble("0.00000001")), Trend::Flat);
    EXPECT_EQ(trendOf(toDouble("0.00")), Trend::Flat);
}

TEST(FormatFixed2, WritesTwoDecimalsRoundedAsTheValueReads) {
    // 1.005 and 0.285 are stored slightly below their decimal text, yet they round up, so rounding
    // follows the decimal value rather than the binary one. 0.125 rounds up, and halves round away
    // from zero on both sides. A negative value that rounds to zero, like -0.001, loses its sign.
    const std::pair<double, std::string> cases[] = {
        {3.5, "3.50"},
        {0, "0.00"},
        {-1.234, "-1.23"},
        {12, "12.00"},
        {0.125, "0.13"},
        {0.285, "0.29"},
        {1.005, "1.01"},
        {9.995, "10.00"},
        {-9.995, "-10.00"},
        {-0.001, "0.00"},
        {-0.005, "-0.01"},
        {0.994, "0.99"},
        {1e20, "100000000000000000000.00"},
        {kInf, "inf"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(formatFixed2(value), text) << "value: " << value;
    }
}

TEST(Round2, RoundsHalfUpAtTheSecondDecimal) {
    // 123.456792 and 44321.2352 are the quotients the volume and amount displays produce, so these
    // cases pin the rounding those displays rely on.
    const std::pair<double, double> cases[] = {
        {123.456792, 123.46}, {44321.2352, 44321.24}, {1.005, 1.01}, {2.0, 2.0},
        {0.004, 0.0},         {0.005, 0.01},          {kInf, kInf},
    };
    for (const auto& [value, rounded] : cases) {
        EXPECT_EQ(round2(value), rounded) << "value: " << value;
    }
}

TEST(PlainNumberText, IsTheShortestTextThatReadsBack) {
    EXPECT_EQ(plainNumberText(12.5), "12.5");
    EXPECT_EQ(plainNumberText(12.0), "12");
    EXPECT_EQ(plainNumberText(264.25), "264.25");
    EXPECT_EQ(plainNumberText(-0.0), "0");
    EXPECT_EQ(plainNumberText(1e20), "100000000000000000000");
    // The double sum is not exactly 0.3, and the shortest text that reads back to it shows that.
    EXPECT_EQ(plainNumberText(0.1 + 0.2), "0.30000000000000004");
    // The monitor's 32-bit profits: written for the float, not for its double widening.
    EXPECT_EQ(plainNumberText(284.50018310546875f), "284.50018");
    EXPECT_EQ(plainNumberText(-14185.0107421875f), "-14185.011");
    EXPECT_EQ(plainNumberText(123.46f), "123.46");
}

TEST(DetailDisplays, GoThroughThe32BitValue) {
    // The volume goes through the float 123456792. Divided by one million that is 123.456792,
    // which round2 takes to 123.46. The amount float 443212352 over ten thousand is 44321.2352,
    // giving 44321.24. The volume is written in short form ("2.5", "0"), while the amount and
    // price always get two decimals.
    EXPECT_EQ(volumeDisplay("123456789"), "123.46万手");
    EXPECT_EQ(amountDisplay("443212345.000"), "44321.24万元");
    EXPECT_EQ(volumeDisplay("2500000"), "2.5万手");
    EXPECT_EQ(volumeDisplay(""), "0万手");
    EXPECT_EQ(amountDisplay("garbage"), "0.00万元");
    EXPECT_EQ(priceDisplay("5.49"), "5.49");
    EXPECT_EQ(priceDisplay("152.3"), "152.30");
    EXPECT_EQ(priceDisplay("--"), "0.00");
}

} // namespace
