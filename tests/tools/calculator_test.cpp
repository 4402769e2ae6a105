/*
 * Tests the golden-section calculator: goldenSectionResult turns the number text, operator index
 * and factor text into the result label's text, and CalculatorBox reaches the same result through
 * its controls, which the tests find by object name. Operator 0 multiplies and 1 divides, as 10 ×
 * 0.618 = 6.18 and 10 ÷ 0.618 = 16.18 show.
 */
#include "support/message_recorder.h"
#include "support/test_env.h"
#include "tools/calculator.h"
#include "tools/gui/calculator_box.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(GoldenSection, ResultTable) {
    struct Case {
        const char* number;
        int op;
        const char* factor;
        const char* result;
    };
    // Unreadable number text counts as zero, while overflow past single precision or division by a
    // zero factor shows "--"; for example 3e38 ÷ 0.236 ≈ 1.27e39 and 3e38 × 1.382 ≈ 4.1e38 both
    // leave the range.
    const Case cases[] = {
        {"10", 0, "0.618", "结果：6.18"},
        {"10", 1, "0.618", "结果：16.18"},
        {"3.56", 0, "1.618", "结果：5.76"},
        {"", 0, "0.5", "结果：0.00"},
        {"abc", 1, "0.5", "结果：0.00"},
        // Single precision on the way: 123456.789 × 1 keeps only seven digits.
        {"123456.789", 0, "1", "结果：123456.79"},
        {"1234567.891", 0, "1", "结果：1234567.88"},
        // Beyond single precision's range (about 3.4 × 10^38) there is no number to show.
        {"1000000000000000000000000000000000000000", 0, "1", "结果：--"},
        {"-1000000000000000000000000000000000000000", 0, "1.618", "结果：--"},
        {"300000000000000000000000000000000000000", 1, "0.236", "结果：--"},
        {"300000000000000000000000000000000000000", 0, "1.382", "结果：--"},
        {"10", 1, "0", "结果：--"},
        {"0", 1, "0", "结果：--"},
    };
    for (const Case& c : cases) {
        // value_or("none") lets a missing result fail the comparison with a readable value.
        EXPECT_EQ(goldenSectionResult(c.number, c.op, c.factor).value_or("none"), c.result)
            << c.number << " op " << c.op << " " << c.factor;
    }
}

TEST(GoldenSection, OtherOperatorsDoNothing) {
    // Only operator indexes 0 and 1 give a result.
    EXPECT_FALSE(goldenSectionResult("10", -1, "0.5"));
    EXPECT_FALSE(goldenSectionResult("10", 2, "0.5"));
}

TEST(CalculatorBox, ComputesFromTheControls) {
    CalculatorBox calculator;
    EXPECT_EQ(calculator.findChild<QLabel*>(QStringLiteral("计算器透明标签2"))->text(),
              QStringLiteral("结果：0.00"));
    auto* factors = calculator.findChild<QComboBox*>(QStringLiteral("计算器组合框2"));
    ASSERT_EQ(factors->count(), 7);
    EXPECT_EQ(factors->itemText(6), QStringLiteral("1.618"));
    calculator.findChild<QLineEdit*>(QStringLiteral("计算器编辑框1"))
        ->setText(QStringLiteral("20"));
    calculator.findChild<QComboBox*>(QStringLiteral("计算器组合框1"))->setCurrentIndex(1);
    // Number 20 divided by the factor at index 2 must give 40.00, so that entry is 0.5.
    factors->setCurrentIndex(2);
    calculator.findChild<QPushButton*>(QStringLiteral("计算器按钮1"))->click();
    EXPECT_EQ(calculator.findChild<QLabel*>(QStringLiteral("计算器透明标签2"))->text(),
              QStringLiteral("结果：40.00"));
}

TEST(CalculatorBox, NoCalculatorInstalledIsToldNotIgnored) {
    // With PATH pointing at an empty folder no calculator program can be found, and the click must
    // show exactly one message.
    ScopedEnv emptyPath("PATH", makeTestFolder("empty-path").c_str());
    MessageRecorder recorder;
    CalculatorBox calculator;
    calculator.findChild<QPushButton*>(QStringLiteral("计算器按钮2"))->click();
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_TRUE(recorder.messages()[0].text.contains(QStringLiteral("没有找到系统计算器")));
}

} // namespace
