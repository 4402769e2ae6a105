/*
 * Checks SearchHistory, a list of searched stocks kept as "code/name/" lines ended by CR LF.
 * record moves a repeated line to the end, loadBytes takes raw file text, and recent(k) counts
 * back from the newest line. codePart and namePart split a single line, and stockOfReply pulls a
 * code and name out of a quote reply. saveSearchHistory and loadSearchHistory carry the list
 * through the GBK file ssjl.ini in the program folder.
 */
#include "platform/charset.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "tools/search_history.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Collects the names of recent(1) to recent(5); a slot with no entry gives an empty string, so the
// vector always holds five items.
std::vector<std::string> recentNames(const SearchHistory& history) {
    std::vector<std::string> names;
    for (int k = 1; k <= 5; ++k) {
        names.push_back(SearchHistory::namePart(history.recent(k).value_or("")));
    }
    return names;
}

TEST(SearchHistory, SameStockTwiceLeavesOneLineAtTheEnd) {
    SearchHistory history;
    history.record("sh601988", "中国银行");
    history.record("sz000858", "五粮液");
    // Recording sh601988 a second time removes its earlier line instead of adding a duplicate, so
    // it ends last in the text and comes first in recent.
    history.record("sh601988", "中国银行");
    EXPECT_EQ(history.text(), "sz000858/五粮液/\r\nsh601988/中国银行/\r\n");
    EXPECT_EQ(recentNames(history), (std::vector<std::string>{"中国银行", "五粮液", "", "", ""}));
}

TEST(SearchHistory, RenamedStockGetsASecondLine) {
    SearchHistory history;
    history.record("sz000001", "深发展Ａ");
    // The whole line decides a duplicate, not the code alone: the same code under a new name is
    // kept as a separate line.
    history.record("sz000001", "平安银行");
    EXPECT_EQ(history.lines(),
              (std::vector<std::string>{"sz000001/深发展Ａ/", "sz000001/平安银行/"}));
}

TEST(SearchHistory, BlankLinesOfTheFileDisappearAtTheNextRecord) {
    SearchHistory history;
    history.loadBytes("\r\nsh600519/x/\r\n\r\n\r\n");
    history.record("sh601988", "y");
    EXPECT_EQ(history.text(), "sh600519/x/\r\nsh601988/y/\r\n");
}

TEST(SearchHistory, RecordDoesNotCutTheEntryOutOfALongerLine) {
    SearchHistory history;
    // The first line only contains sh601988/a/ as its tail; just the exact second line matches, so
    // the text stays as loaded.
    history.loadBytes("xsh601988/a/\r\nsh601988/a/\r\n");
    history.record("sh601988", "a");
    EXPECT_EQ(history.text(), "xsh601988/a/\r\nsh601988/a/\r\n");
}

TEST(SearchHistory, SixEntriesShowTheFiveMostRecentNewestFirst) {
    SearchHistory history;
    for (const char* name : {"一", "二", "三", "四", "五", "六"}) {
        history.record(std::string("sh") + name, name);
    }
    EXPECT_EQ(recentNames(history), (std::vector<std::string>{"六", "五", "四", "三", "二"}));
    // recent(3) counts three back from the newest: 六, 五, 四.
    EXPECT_EQ(SearchHistory::codePart(*history.recent(3)), "sh四");
    // Positions such as 0 and 7 are out of range and give an empty optional rather than a line.
    EXPECT_FALSE(history.recent(7));
    EXPECT_FALSE(history.recent(0));
}

TEST(SearchHistory, PartsOfLines) {
    struct Case {
        const char* line;
        const char* code;
        const char* name;
    };
    // With fewer than two slashes the whole line is the code and the name is empty; for a/b/c the
    // name is what lies between the first two slashes and the code is a and c joined.
    for (Case c :
         {Case{"sh601988/中国银行/", "sh601988", "中国银行"}, Case{"no slash", "no slash", ""},
          Case{"one/slash", "one/slash", ""}, Case{"a/b/c", "ac", "b"}}) {
        EXPECT_EQ(SearchHistory::codePart(c.line), c.code) << c.line;
        EXPECT_EQ(SearchHistory::namePart(c.line), c.name) << c.line;
    }
}

TEST(SearchHistory, StockOfATencentReply) {
    auto stock = SearchHistory::stockOfReply("v_sh601988=\"1~中国银行~601988~3.56~\";");
    ASSERT_TRUE(stock);
    EXPECT_EQ(stock->first, "sh601988");
    EXPECT_EQ(stock->second, "中国银行");
    // A no-match reply and an empty string both give no stock.
    EXPECT_FALSE(SearchHistory::stockOfReply("v_pv_none_match=\"1\";"));
    EXPECT_FALSE(SearchHistory::stockOfReply(""));
}

TEST(SearchHistory, FileIsGbkWithCrLfAndSurvivesARoundTrip) {
    SearchHistory history;
    history.record("sh601988", "中国银行");
    ASSERT_TRUE(saveSearchHistory(history));
    auto bytes = readFile(programFile("ssjl.ini"));
    ASSERT_TRUE(bytes);
    // The file holds the line in GBK, not UTF-8, and ends it with CR LF.
    EXPECT_EQ(*bytes, utf8ToGbk("sh601988/中国银行/") + "\r\n");
    EXPECT_EQ(loadSearchHistory().text(), history.text());
    // Once the file is gone, loading gives an empty history instead of failing.
    std::filesystem::remove(programFile("ssjl.ini"));
    EXPECT_EQ(loadSearchHistory().text(), "");
}

} // namespace
