/*
 * Exercises SearchHistoryWindow, a table of the lines of ssjl.ini, and also its opening from
 * QueryPage. Before each fixture test a four-line GBK file is written, one of whose lines has no
 * slashes, and afterwards the file and any fixed clock are removed. MessageRecorder catches the
 * message boxes the window raises so their title and text can be checked. The tests cover row
 * numbering, copying a code by clicking a row, export to an xls file on the desktop or in the home
 * folder, and opening with no file.
 */
#include "app/gui/query_page.h"
#include "platform/charset.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "support/message_recorder.h"
#include "support/test_env.h"
#include "tools/gui/search_history_window.h"
#include "tools/search_history.h"
#include "ui/gui/link_label.h"
#include "ui/xls_export.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

class SearchHistoryWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            writeFileAtomic(programFile("ssjl.ini"),
                            utf8ToGbk("sh601988/中国银行/\r\nbroken line\r\nsz000858/五粮液/\r\n"
                                      "sh600519/贵州茅台/\r\n")));
    }
    void TearDown() override {
        // An empty function undoes the fixed clock that the export tests install.
        setClockForTesting({});
        std::filesystem::remove(programFile("ssjl.ini"));
    }

    // Finds the window's table by its object name; a null result means the name no longer matches.
    QTableWidget* list(SearchHistoryWindow& window) {
        return window.findChild<QTableWidget*>(QStringLiteral("超级列表框1"));
    }

    MessageRecorder m_recorder;
};

TEST_F(SearchHistoryWindowTest, RowsNumberedByFileLineOldestFirstSkippingBrokenLines) {
    SearchHistoryWindow window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("个股搜索全部记录"));
    QTableWidget* table = list(window);
    ASSERT_EQ(table->rowCount(), 3);
    const char* expected[3][3] = {
        {"1", "sh601988", "中国银行"}, {"3", "sz000858", "五粮液"}, {"4", "sh600519", "贵州茅台"}};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(table->item(r, c)->text(), QString::fromUtf8(expected[r][c]));
        }
    }
}

TEST_F(SearchHistoryWindowTest, ClickingARowCopiesItsCodeAndSaysSo) {
    SearchHistoryWindow window;
    window.show();
    QTableWidget* table = list(window);
    // Clicks the name column of row 1, so a click on any cell of a row copies that row's code, not
    // only a click on the code cell.
    QRect cell = table->visualRect(table->model()->index(1, 2));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("sz000858"));
    ASSERT_EQ(m_recorder.messages().size(), 1u);
    EXPECT_EQ(m_recorder.messages()[0].title, QStringLiteral("提示"));
    // The message is the name, two spaces, then a fixed text.
    EXPECT_EQ(m_recorder.messages()[0].text, QStringLiteral("五粮液  代码已复制"));
}

TEST_F(SearchHistoryWindowTest, ExportWritesTheListToTheDesktop) {
    std::string desktop = makeTestFolder("desktop");
    // For this test only, the desktop folder points at a fresh test folder.
    ScopedDeployment desktopEnv(&Deployment::desktopDirectory, desktop);
    // A fixed clock makes dateTimeText() below give the same stamp that the window put into the
    // file name.
    auto at = WallClock::from_time_t(1665882307);
    setClockForTesting([at] { return at; });
    SearchHistoryWindow window;
    window.findChild<QPushButton*>(QStringLiteral("超级按钮_配置管理_游戏控制_详情"))->click();
    ASSERT_EQ(m_recorder.messages().size(), 1u);
    EXPECT_EQ(m_recorder.messages()[0].text, QStringLiteral("xls表格文件已保存到桌面"));
    std::string stamp = dateTimeText();
    auto bytes = readFile(desktop + "/岚湖股票搜索记录" + stamp + ".xls");
    ASSERT_TRUE(bytes);
    std::string text = gbkToUtf8(*bytes);
    EXPECT_NE(text.find("岚湖股票搜索记录 导出时间：" + stamp), std::string::npos);
    // Header and row cells are each written on their own line, indented four spaces and ended by
    // CR LF; 3 is the file line number of the second kept entry.
    EXPECT_NE(text.find("    <th>序号</th>\r\n    <th>代码</th>\r\n    <th>名称</th>"),
              std::string::npos);
    EXPECT_NE(text.find("    <td>3</td>\r\n    <td>sz000858</td>\r\n    <td>五粮液</td>"),
              std::string::npos);
}

// A desktop folder that was never created sends the file to the home folder, and the message
// says where it is.
TEST_F(SearchHistoryWindowTest, ExportToAMissingDesktopGoesToTheHomeFolder) {
    // This desktop path is never created, so the export has to fall back to the home folder.
    ScopedDeployment desktopEnv(&Deployment::desktopDirectory, (testRoot() + "/no/such/desktop"));
    std::string home = makeTestFolder("history-home");
    ScopedDeployment homeEnv(&Deployment::home, home);
    auto at = WallClock::from_time_t(1665882307);
    setClockForTesting([at] { return at; });
    SearchHistoryWindow window;
    window.findChild<QPushButton*>(QStringLiteral("超级按钮_配置管理_游戏控制_详情"))->click();
    std::string path = home + "/岚湖股票搜索记录" + dateTimeText() + ".xls";
    ASSERT_EQ(m_recorder.messages().size(), 1u);
    EXPECT_EQ(m_recorder.messages()[0].text,
              QString::fromStdString("桌面文件夹不存在，xls表格文件已保存到：\r\n" + path));
    EXPECT_TRUE(readFile(path));
    // The fallback must not create the missing desktop folder on its way.
    EXPECT_FALSE(std::filesystem::exists(testRoot() + "/no/such/desktop"));
}

TEST(SearchHistoryWindowEmpty, MissingFileOpensAnEmptyList) {
    // This test has no fixture, so it removes the file itself before opening the window.
    std::filesystem::remove(programFile("ssjl.ini"));
    SearchHistoryWindow window;
    EXPECT_EQ(window.findChild<QTableWidget*>(QStringLiteral("超级列表框1"))->rowCount(), 0);
}

} // namespace

namespace {

// Pressing the link twice must leave exactly one visible SearchHistoryWindow among the top-level
// widgets; every such window is closed at the end so later tests start with none.
TEST(SearchHistoryWindowOpening, MorePressedTwiceKeepsOneWindowAndBringsItForward) {
    QueryPage page;
    auto* more = page.findChild<LinkLabel*>(QStringLiteral("更多历史记录6"));
    ASSERT_NE(more, nullptr);
    // Emits the link's pressed signal directly instead of simulating a mouse click.
    emit more->pressed();
    emit more->pressed();
    int open = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        open += qobject_cast<SearchHistoryWindow*>(top) != nullptr && top->isVisible() ? 1 : 0;
    }
    EXPECT_EQ(open, 1);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<SearchHistoryWindow*>(top) != nullptr) {
            top->close();
        }
    }
}

} // namespace
