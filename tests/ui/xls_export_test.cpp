/*
 * Checks the list export: dateTimeText under a fixed clock and time zone, a full export compared
 * byte for byte with a fixture file, the GBK table text that xlsBytes builds with CRLF line ends,
 * and failure on a path whose folders do not exist.
 */
#include "platform/charset.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "support/test_env.h"
#include "ui/xls_export.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// A header row followed by rows; the last row is the totals row, whose leading cells are empty.
const ListContent kMonitorList = {
    {"名称", "现价", "涨跌%", "盈亏额"},
    {{"股票A", "5.50", "↑1.85%", "284.50018"}, {"", "", "总盈亏：", "284.50018"}},
};

class ShanghaiClock : public ::testing::Test {
protected:
    // Setting TZ and calling tzset() makes local time Beijing time whatever the machine's own zone
    // is.
    void SetUp() override {
        ::setenv("TZ", "Asia/Shanghai", 1);
        ::tzset();
    }
    void TearDown() override {
        // An empty function puts the clock back to real time for the tests that follow.
        setClockForTesting({});
        ::unsetenv("TZ");
        ::tzset();
    }
    // Sets the clock to a Beijing local time given as seconds since the epoch in UTC+8.
    static void setBeijingTime(std::time_t beijingSeconds) {
        // Subtracting eight hours turns the Beijing seconds into a true epoch value, which the
        // Shanghai zone then shows as the intended local time.
        auto at = WallClock::from_time_t(beijingSeconds - 8 * 3600);
        setClockForTesting([at] { return at; });
    }
};

TEST_F(ShanghaiClock, DateTimeTextKeepsEveryComponentWithoutLeadingZeros) {
    setBeijingTime(1665911107); // 2022-10-16 09:05:07
    EXPECT_EQ(dateTimeText(), "2022年10月16日9时5分7秒");
    setBeijingTime(1672531200); // 2023-01-01 00:00:00
    EXPECT_EQ(dateTimeText(), "2023年1月1日0时0分0秒");
}

TEST_F(ShanghaiClock, MonitorListExportMatchesTheFixtureByteForByte) {
    setBeijingTime(1665911107);
    std::string path = makeTestFolder("desk") + "/x.xls";
    ASSERT_TRUE(
        exportListAsXls(path, kMonitorList, true, "岚湖盈亏额导出 导出时间：" + dateTimeText()));
    EXPECT_EQ(readFile(path), readFile(testDataPath("monitor_export.xls")));
}

TEST(XlsExport, EmptyListWithoutTitleStartsWithTheTableLine) {
    ListContent empty{{"名称", "现价", "涨跌%", "盈亏额"}, {}};
    // The second argument controls the header row; with false and no title only the two table
    // lines remain.
    std::string bytes = xlsBytes(empty, true, "");
    EXPECT_EQ(gbkToUtf8(bytes),
              "<table border=\"1\">\r\n  <tr>\r\n    <th>名称</th>\r\n    <th>现价</th>\r\n"
              "    <th>涨跌%</th>\r\n    <th>盈亏额</th>\r\n  </tr>\r\n</table>\r\n");
    // The expected bytes are pure ASCII, so they are compared without GBK conversion.
    EXPECT_EQ(xlsBytes(empty, false, ""), "<table border=\"1\">\r\n</table>\r\n");
}

TEST(XlsExport, ApostropheOnlyForMoreThanFifteenAsciiDigits) {
    struct Case {
        const char* cell;
        const char* line;
    };
    // Only cells of more than fifteen digits get a leading apostrophe; fifteen digits, or a
    // decimal point, leave the cell as it is, and markup in a cell passes through unchanged.
    const Case cases[] = {
        {"123456789012345678", "    <td>'123456789012345678</td>"},
        {"1234567890123456", "    <td>'1234567890123456</td>"},
        {"123456789012345", "    <td>123456789012345</td>"},
        {"123456789012345.6", "    <td>123456789012345.6</td>"},
        {"<b>&amp;", "    <td><b>&amp;</td>"},
        {"中国银行中国银行中国银行", "    <td>中国银行中国银行中国银行</td>"},
    };
    for (const Case& c : cases) {
        std::string text = gbkToUtf8(xlsBytes({{"x"}, {{c.cell}}}, false, ""));
        EXPECT_NE(text.find(std::string(c.line) + "\r\n"), std::string::npos) << c.cell;
    }
}

TEST(XlsExport, UnwritableTargetReportsFailure) {
    // The folders in this path do not exist, so the write cannot succeed.
    EXPECT_FALSE(exportListAsXls(testRoot() + "/no/desktop/x.xls", kMonitorList, true, "t"));
}

} // namespace
