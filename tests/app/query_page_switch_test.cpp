/*
 * Checks, through a whole MainWindow, that only the query tab loads the recent-look-up labels from
 * the history file and starts the five-second refresh clock. It also checks that an auto-refresh
 * tick while another tab is showing brings the window back to the query tab. Each test starts with
 * no history file and a freshly started window, and removes the file again afterwards. Controls
 * are found by object name anywhere under the window.
 */
#include "app/gui/main_window.h"
#include "app/gui/query_page.h"
#include "platform/charset.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "support/capture_server.h"
#include "support/message_recorder.h"
#include "support/quote_fixtures.h"
#include "support/test_env.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Index of the query page among the function tabs; the first test visits 0, 1, 3, 4 and 5 as the
// other pages.
constexpr int kQueryPage = 2;
constexpr int kWaitMilliseconds = 20000;

void writeHistory(const std::string& utf8) {
    // The history file is kept in GBK, so the UTF-8 text is converted before the atomic write; a
    // failing ASSERT here returns only from this helper, not from the test.
    ASSERT_TRUE(writeFileAtomic(programFile("ssjl.ini"), utf8ToGbk(utf8)));
}

class QueryPageSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Removed before the window is built, so no history left by an earlier test is present
        // when the window starts up.
        std::filesystem::remove(programFile("ssjl.ini"));
        m_window = std::make_unique<MainWindow>();
        m_window->startUp();
    }
    void TearDown() override {
        m_window.reset();
        std::filesystem::remove(programFile("ssjl.ini"));
    }

    // A missing child is reported by its name as a non-fatal failure and null is returned to the
    // caller.
    template <typename T> T* control(const char* name) {
        auto* found = m_window->findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QTabWidget* tabs() { return control<QTabWidget>("高级选择夹_功能页"); }
    QTimer* refreshTimer() { return control<QTimer>("个股时钟1"); }
    // Texts of the labels numbered 1 to 5 in their object names, in that order.
    QStringList recentLabels() {
        QStringList texts;
        for (int k = 1; k <= 5; ++k) {
            texts << control<QLabel>(("历史记录" + std::to_string(k)).c_str())->text();
        }
        return texts;
    }

    MessageRecorder m_messages;
    std::unique_ptr<MainWindow> m_window;
};

TEST_F(QueryPageSwitchTest, OnlyTheQueryPageReadsTheHistory) {
    // The text the five labels carry until the query page has been shown once.
    const QStringList design(5, QStringLiteral("深深深深"));
    writeHistory("sh601988/中国银行/\r\nsz000858/五粮液/\r\n");
    // Every tab but the query page must leave the labels at their design text and the clock
    // stopped, although a history file is present.
    for (int page : {1, 3, 4, 5, 0}) {
        tabs()->setCurrentIndex(page);
        EXPECT_EQ(recentLabels(), design) << page;
    }
    EXPECT_FALSE(refreshTimer()->isActive());

    tabs()->setCurrentIndex(kQueryPage);
    // Labels show the newest entry first: the file's last line fills label 1, and the three labels
    // without an entry are emptied.
    EXPECT_EQ(recentLabels(), (QStringList{"五粮液", "中国银行", "", "", ""}));
    EXPECT_TRUE(refreshTimer()->isActive());
    EXPECT_EQ(refreshTimer()->interval(), 5000);
    // Showing the page also puts keyboard focus in the code box.
    EXPECT_EQ(control<QWidget>("个股查询")->focusWidget(), control<QLineEdit>("编辑框8"));

    // Every later visit reads the file again; visits elsewhere still do not.
    writeHistory("sh600519/贵州茅台/\r\n");
    for (int page : {3, 1}) {
        tabs()->setCurrentIndex(page);
        EXPECT_EQ(recentLabels(), (QStringList{"五粮液", "中国银行", "", "", ""})) << page;
    }
    tabs()->setCurrentIndex(kQueryPage);
    EXPECT_EQ(recentLabels(), (QStringList{"贵州茅台", "", "", "", ""}));
}

TEST_F(QueryPageSwitchTest, AutoRefreshPullsTheWindowBackToTheQueryPage) {
    CaptureServer server(cannedReplies({
        {"/q=sz000858", tencentReplyBytes({"sz000858", "五粮液", "150.10", "1.20", "0.81"})},
        {"/list=sz000858", sinaReplyBytes({.code = "sz000858", .name = "五粮液"})},
        {"/newchart/daily/n/sz000858.gif", tinyGifBytes()},
    }));
    // Every request the page makes goes to the capture server while base is alive.
    ScopedDeployment base(&Deployment::serviceBase, server.url(""));
    tabs()->setCurrentIndex(kQueryPage);
    control<QLineEdit>("编辑框8")->setText(QStringLiteral("sz000858"));
    auto* page = control<QueryPage>("个股查询");
    QSignalSpy finished(page, &QueryPage::queryFinished);
    control<QPushButton>("超级按钮_配置管理_游戏控制_详情3")->click();
    ASSERT_TRUE(finished.wait(kWaitMilliseconds));
    // Ticking auto-refresh after the first query has finished keeps the clock running even once
    // another tab is chosen.
    control<QCheckBox>("选择框A1")->click();

    tabs()->setCurrentIndex(1);
    ASSERT_TRUE(refreshTimer()->isActive());
    EXPECT_EQ(refreshTimer()->interval(), 5000);
    // The next tick, brought forward so the test need not wait five seconds for it.
    refreshTimer()->start(20);
    ASSERT_TRUE(finished.wait(kWaitMilliseconds));
    EXPECT_EQ(tabs()->currentIndex(), kQueryPage);
    // Six requests: quote, detail and daily chart for the click, then the same three for the tick.
    EXPECT_EQ(requestPaths(server).size(), 6u);
    EXPECT_EQ(refreshTimer()->interval(), 5000);
    EXPECT_TRUE(m_messages.messages().empty());
}

} // namespace
