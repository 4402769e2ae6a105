/*
 * Tests the ordering of the monitor's holding rows and the settings file that keeps the sort and
 * whether today's profit is shown. sortedRowOrder returns row indexes rather than moving rows, and
 * afterHeaderClick steps the sort state on each header click. The load and save functions
 * round-trip MonitorListSettings through jklb.ini, setting a damaged file's bytes aside and
 * reporting the damage once.
 */
#include "platform/files.h"
#include "portfolio/monitor_sort.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Holding rows as the monitor shows them: name, price, change, profit, today's profit.
const Rows kRows = {
    {"中国银行", "5.60", "↑2.19%", "113.4", "120.00"},
    {"sh600000", "--", "--", "--", "--"},
    {"五粮液", "150.12", "↓-1.43%", "-3905.41", "-5450.00"},
    {"贵州茅台", "1700.00", "↑0.71%", "1100.3", "1200.00"},
    {"平安银行", "10.95", "0.00%", "0", "0.00"},
};

// Missing cells (--) sort last in both directions; numeric columns compare by value, and the
// change column ignores its arrow: ↑2.19% > ↑0.71% > 0.00% > ↓-1.43%.
TEST(MonitorSort, ByColumnWithMissingCellsLastAndTiesInHoldingsOrder) {
    struct Case {
        MonitorSort sort;
        std::vector<std::size_t> order;
    };
    // {} means no sort; true in the second field means descending.
    const Case cases[] = {
        {{}, {0, 1, 2, 3, 4}},
        // GBK order: 贵 (B9F3), 平 (C6BD), 五 (CEE5), 中 (D6D0); ASCII before all.
        {{0, false}, {1, 3, 4, 2, 0}},
        {{0, true}, {0, 2, 4, 3, 1}},
        {{1, true}, {3, 2, 4, 0, 1}},
        {{1, false}, {0, 4, 2, 3, 1}},
        {{2, true}, {0, 3, 4, 2, 1}},
        {{2, false}, {2, 4, 3, 0, 1}},
        {{3, true}, {3, 0, 4, 2, 1}},
        {{4, false}, {2, 4, 0, 3, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sortedRowOrder(kRows, c.sort), c.order)
            << c.sort.column << (c.sort.descending ? " desc" : " asc");
    }
}

TEST(MonitorSort, EqualCellsKeepTheHoldingsOrderAndShortRowsCountAsEmpty) {
    const Rows rows = {{"a", "1"}, {"b", "2"}, {"c", "1"}, {"d"}, {"e", "1"}};
    // Column 1 descending: the 2 first, then the three 1s in holdings order 0, 2, 4, then the
    // short row d, whose missing cell counts as empty and goes last.
    EXPECT_EQ(sortedRowOrder(rows, {1, true}), (std::vector<std::size_t>{1, 0, 2, 4, 3}));
    EXPECT_EQ(sortedRowOrder(rows, {1, false}), (std::vector<std::size_t>{0, 2, 4, 1, 3}));
    // No row has a column 4, so every cell is empty and the holdings order stays.
    EXPECT_EQ(sortedRowOrder(rows, {4, false}), (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(sortedRowOrder({}, {1, true}).empty());
}

TEST(MonitorSort, HeaderClicksCycleThroughBothDirectionsAndBack) {
    struct Case {
        MonitorSort before;
        int clicked;
        MonitorSort after;
    };
    // Clicking the sorted column steps through its two directions and then back to no sort;
    // another column starts at its first direction, ascending for column 0 and descending for
    // columns 1 and 3.
    const Case cases[] = {
        {{}, 0, {0, false}},        {{0, false}, 0, {0, true}}, {{0, true}, 0, {}},
        {{}, 3, {3, true}},         {{3, true}, 3, {3, false}}, {{3, false}, 3, {}},
        {{3, false}, 1, {1, true}}, {{1, true}, 0, {0, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(afterHeaderClick(c.before, c.clicked), c.after)
            << c.before.column << "/" << c.before.descending << " click " << c.clicked;
    }
}

TEST(MonitorListFile, WritesAndReadsBack) {
    std::string path = makeTestFolder("list-round") + "/jklb.ini";
    const MonitorListSettings cases[] = {
        {}, {{3, true}, false}, {{0, false}, true}, {{4, false}, true}};
    for (const MonitorListSettings& settings : cases) {
        ASSERT_TRUE(saveMonitorListSettings(settings, path));
        MonitorListLoad load = loadMonitorListSettings(path);
        EXPECT_TRUE(load.file.found);
        EXPECT_FALSE(load.file.damaged);
        EXPECT_EQ(load.settings, settings);
    }
    // Holds the last settings saved, column 4 ascending with today's profit shown, as CRLF-ended
    // key=value lines.
    EXPECT_EQ(readFile(path), "sort=4,asc\r\ndayprofit=1\r\n");
}

TEST(MonitorListFile, AMissingFileGivesTheHoldingsOrderWithTodaysProfitShown) {
    MonitorListLoad load = loadMonitorListSettings(makeTestFolder("list-missing") + "/jklb.ini");
    EXPECT_FALSE(load.file.found);
    // Defaults: no sort, with today's profit shown.
    EXPECT_EQ(load.settings, MonitorListSettings{});
    EXPECT_TRUE(load.settings.dayProfitShown);
}

TEST(MonitorListFile, ADamagedFileKeepsItsWholeRowsAndItsBytesAndSaysSoOnce) {
    struct Case {
        const char* name;
        std::string bytes;
        MonitorListSettings kept;
    };
    // Only whole, valid lines are kept, and the rest fall back to the defaults: in "cut" the
    // dayprofit line lacks its CRLF, so the profit stays shown; a bad sort line leaves no sort,
    // while dayprofit=0 still applies.
    const Case cases[] = {
        {"cut", "sort=3,desc\r\ndayprofit=0", {{3, true}, true}},
        {"column-out-of-range", "sort=9,asc\r\ndayprofit=0\r\n", {{}, false}},
        {"bad-direction", "sort=1,up\r\ndayprofit=0\r\n", {{}, false}},
        {"bad-flag", "sort=1,asc\r\ndayprofit=yes\r\n", {{1, false}, true}},
        {"garbage", "\xFF\xFE garbage\r\n", {}},
    };
    for (const Case& c : cases) {
        std::string path = makeTestFolder(std::string("list-") + c.name) + "/jklb.ini";
        ASSERT_TRUE(writeFileAtomic(path, c.bytes));
        MonitorListLoad load = loadMonitorListSettings(path);
        EXPECT_TRUE(load.file.damaged) << c.name;
        EXPECT_EQ(load.settings, c.kept) << c.name;
        // The damaged bytes are copied unchanged beside the file as jklb.ini.damaged.
        EXPECT_EQ(readFile(path + ".damaged"), c.bytes) << c.name;
        std::optional<std::string> notice = damagedMonitorListNotice(load);
        ASSERT_TRUE(notice) << c.name;
        EXPECT_NE(notice->find("监控列表设置文件 jklb.ini 已损坏"), std::string::npos) << c.name;

        // Saving rewrites the file: loading it again gives no notice and the same settings, and
        // the copy of the damaged bytes stays as it was.
        ASSERT_TRUE(saveMonitorListSettings(load.settings, path));
        MonitorListLoad again = loadMonitorListSettings(path);
        EXPECT_FALSE(damagedMonitorListNotice(again)) << c.name;
        EXPECT_EQ(again.settings, c.kept) << c.name;
        EXPECT_EQ(readFile(path + ".damaged"), c.bytes) << c.name;
    }
}

} // namespace
