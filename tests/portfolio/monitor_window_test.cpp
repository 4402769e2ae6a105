/*
 * Runs Qt widget tests of the holdings monitor window and the main window that opens it: layout,
 * refresh scheduling, the boss key, the opacity slider and file, the column and sort settings,
 * trading-hours waiting and the spreadsheet and picture exports. A fixture gives each test its own
 * program folder with two holdings. Quotes come from a simulator process or a capture server whose
 * base URL is swapped in through ScopedDeployment. Dialogs are answered and recorded by a
 * MessageRecorder instead of being shown. TearDown closes the monitor and flushes deferred deletes
 * before deleting the main window, notices and hooks, so no window outlives its test.
 */
#include "app/gui/main_window.h"
#include "app/gui/tray_icon.h"
#include "platform/charset.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "portfolio/gui/boss_key.h"
#include "portfolio/gui/monitor_window.h"
#include "portfolio/gui/opacity_saver.h"
#include "portfolio/holdings_store.h"
#include "portfolio/monitor_registry.h"
#include "portfolio/opacity_setting.h"
#include "support/capture_server.h"
#include "support/message_recorder.h"
#include "support/sim_process.h"
#include "support/test_env.h"
#include "ui/gui/notice_popup.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <condition_variable>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Upper bound for every wait on a refresh, a file write or a window deletion; a passing test
// returns as soon as the condition holds, so this is only reached when something is stuck.
constexpr int kGenerousMs = 20000;

// Builds a quote reply of the form v_<code>="1~f1~...~f49"; with a newline, encoded from UTF-8 to
// GBK.
std::string tencentReply(const std::string& code, const std::string& name, const std::string& price,
                         const std::string& changePercent) {
    // Field 2 drops the two-letter market prefix, so "sh601988" gives "601988". Field 31 is fixed
    // at "0.10", which the export test reads back as 100.00 of today's profit on 1000 shares.
    const std::map<std::size_t, std::string> known = {
        {1, name}, {2, code.substr(2)}, {3, price}, {31, "0.10"}, {32, changePercent},
    };
    std::string reply = "v_" + code + "=\"1";
    // Fields 1 to 49 each get a leading "~"; any field not in the map is "0.00".
    for (std::size_t i = 1; i < 50; ++i) {
        auto found = known.find(i);
        reply += "~" + (found != known.end() ? found->second : "0.00");
    }
    return utf8ToGbk(reply + "\";\n");
}

// Returns an empty string for a cell without an item, so the total row's empty name cell compares
// equal to "" in the sort test.
QString cellText(QTableWidget* list, int row, int column) {
    QTableWidgetItem* item = list->item(row, column);
    return item != nullptr ? item->text() : QString();
}

// Notices are top-level popups that are not parented to the test's windows. Deleting them here
// keeps noticeShown from seeing one left by an earlier test.
void deleteNotices() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<NoticePopup*>(widget) != nullptr) {
            delete widget;
        }
    }
}

// Only a visible MonitorWindow counts, so a monitor hidden by the boss key is not returned. The
// QPointer turns null once that window is deleted.
QPointer<MonitorWindow> openMonitor() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* monitor = qobject_cast<MonitorWindow*>(widget); monitor && monitor->isVisible()) {
            return monitor;
        }
    }
    return nullptr;
}

// Every test starts in a program folder of its own with the two default holdings, and ends
// with no monitor window, no notices and no message hook.
class MonitorTest : public ::testing::Test {
protected:
    // The folder is named after the running test, so every test reads and writes its own holdings,
    // opacity and list settings files.
    void SetUp() override {
        m_home = makeTestFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_homeEnv = std::make_unique<ScopedDeployment>(&Deployment::programHome, m_home);
        // Refreshes at any hour; the market hours have their own test.
        m_hoursEnv = std::make_unique<ScopedDeployment>(&Deployment::marketHours, "ignore");
        // The holdings file starts with two entries of code, buy price and quantity. The tests
        // that use the main window expect exactly these two rows.
        ASSERT_TRUE(writeFileAtomic(
            m_home + "/1.ini",
            encodeHoldingsFile({{"sh601988", "5.2", "1000"}, {"sz000858", "155.52", "2500"}})));
        // Reports the tray as available so minimiseToTray can hide the main window. TearDown
        // resets it to an empty function.
        setTrayAvailabilityHook([] { return true; });
    }

    // TearDown closes the monitor first. The deferred-delete flush then destroys windows that were
    // only scheduled for deletion, so the next test's openMonitor cannot find them.
    void TearDown() override {
        closeMonitorWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // data() is null if the main window was never created or is already gone, and deleting
        // null does nothing.
        delete m_main.data();
        deleteNotices();
        setTrayAvailabilityHook({});
        setClockForTesting({});
    }

    void startMain() {
        m_main = new MainWindow;
        m_main->startUp();
        m_main->show();
    }

    // EXPECT rather than ASSERT, because gtest assertions cannot return a value. A missing child
    // is reported with its object name and null is returned.
    template <typename T> T* control(QWidget* parent, const char* name) {
        T* found = parent->findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Clicks the main window's confirm button, which opens the monitor for the holdings in the
    // editor.
    void pressStartMonitoring() {
        control<QPushButton>(m_main.data(), "超级按钮_配置管理_确定")->click();
    }

    // A monitor of the given holdings without a main window around it.
    QPointer<MonitorWindow> openStandalone(std::vector<Holding> holdings) {
        // The holdings are captured by value, so the provider stays valid after the caller's
        // vector is gone.
        startMonitoring({[holdings] { return holdings; }, true, {}, {}});
        return openMonitor();
    }

    // The spy is attached before the refresh starts so that its completion is recorded. The
    // function returns false if no refreshed signal comes within kGenerousMs.
    static bool refreshOnce(MonitorWindow& monitor) {
        QSignalSpy refreshed(&monitor, &MonitorWindow::refreshed);
        monitor.refreshMonitor();
        return refreshed.wait(kGenerousMs);
    }

    // Per-test program folder made in SetUp; the opacity, holdings and list settings files are
    // read from here.
    std::string m_home;
    std::unique_ptr<ScopedDeployment> m_homeEnv;
    std::unique_ptr<ScopedDeployment> m_hoursEnv;
    QPointer<MainWindow> m_main;
    // Stands in for message boxes: it records the title, text and buttons of each one and answers
    // from a queue.
    MessageRecorder m_messages;
};

// The simulator supplies quotes and the index for the monitor's first refresh.
TEST_F(MonitorTest, OpensWithItsDesignAndShowsRowsAndTitleAfterOneRefresh) {
    SimProcess sim;
    ASSERT_TRUE(sim.started());
    ScopedDeployment base(&Deployment::serviceBase, sim.baseUrl());
    startMain();
    pressStartMonitoring();
    QPointer<MonitorWindow> monitor = openMonitor();
    ASSERT_TRUE(monitor);
    EXPECT_TRUE(monitorWindowExists());
    EXPECT_EQ(monitor->windowTitle(), QStringLiteral("岚湖监控小窗"));
    // The design's 387 wide, and 90 more for "当日盈亏".
    EXPECT_EQ(monitor->size(), QSize(387 + 90, 345));
    int screenWidth = monitor->screen()->geometry().width();
    // The window opens 100 px from the right edge and 100 px from the top. On a 1920 px screen
    // that is x = 1920 - 477 - 100 = 1343.
    EXPECT_EQ(monitor->pos(), QPoint(screenWidth - 477 - 100, 100));

    auto* indexLine = control<QLabel>(monitor, "标签1");
    EXPECT_EQ(indexLine->text(), QStringLiteral("获取中..."));
    EXPECT_EQ(indexLine->geometry().topLeft(), QPoint(1, 5));
    EXPECT_EQ(indexLine->width(), 279);
    auto* hint = control<QLabel>(monitor, "标签_日常任务_支线任务3");
    EXPECT_EQ(hint->text(), QStringLiteral("股票过多 显示不全？"));
    EXPECT_EQ(hint->geometry().topLeft(), QPoint(2, 29));
    EXPECT_TRUE(hint->toolTip().contains(QStringLiteral("本窗口尺寸可自行拉伸调整")));
    EXPECT_TRUE(hint->toolTip().contains(QStringLiteral("#2e4e7e")));
    auto* exportButton = control<QPushButton>(monitor, "超级按钮_配置管理_游戏控制_详情");
    EXPECT_EQ(exportButton->text(), QStringLiteral("导出"));
    EXPECT_EQ(exportButton->geometry().topLeft(), QPoint(311, 4));
    EXPECT_TRUE(control<QPushButton>(monitor, "jpg按钮2")->isHidden());
    EXPECT_TRUE(control<QPushButton>(monitor, "xls按钮1")->isHidden());

    auto* list = control<QTableWidget>(monitor, "超级列表框1");
    // The list starts 70 px down, one pixel left of the window edge, and fills the rest: 345 - 70
    // = 275 px high.
    EXPECT_EQ(list->geometry(), QRect(-1, 70, 477, 345 - 70));
    EXPECT_EQ(list->rowCount(), 0);
    const struct {
        const char* header;
        int width;
        Qt::Alignment alignment;
    } columns[] = {{"名称", 100, Qt::AlignLeft},
                   {"现价", 80, Qt::AlignRight},
                   {"涨跌%", 80, Qt::AlignRight},
                   {"盈亏额", 120, Qt::AlignRight},
                   {"当日盈亏", 90, Qt::AlignRight}};
    ASSERT_EQ(list->columnCount(), 5);
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(list->horizontalHeaderItem(c)->text(), QString::fromUtf8(columns[c].header));
        EXPECT_EQ(list->columnWidth(c), columns[c].width);
    }
    // Two timers drive the window: one refreshes every 5 s, the other polls every 500 ms and is
    // the one the edge-hiding checkbox controls.
    auto* refreshTimer = control<QTimer>(monitor, "时钟1");
    EXPECT_TRUE(refreshTimer->isActive());
    EXPECT_EQ(refreshTimer->interval(), 5000);
    EXPECT_TRUE(control<QTimer>(monitor, "时钟2")->isActive());
    EXPECT_EQ(control<QTimer>(monitor, "时钟2")->interval(), 500);

    ASSERT_TRUE(refreshOnce(*monitor));
    // Two holding rows plus a total row. The total row puts its label in column 2 and the amount
    // in column 3.
    ASSERT_EQ(list->rowCount(), 3);
    EXPECT_EQ(cellText(list, 0, 0), QStringLiteral("中国银行"));
    EXPECT_EQ(cellText(list, 1, 0), QStringLiteral("五粮液"));
    EXPECT_EQ(cellText(list, 2, 2), QStringLiteral("总盈亏："));
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(list->item(0, c)->textAlignment() & Qt::AlignHorizontal_Mask,
                  int(columns[c].alignment));
    }
    QString total = cellText(list, 2, 3);
    EXPECT_FALSE(total.isEmpty());
    // The title carries the same total text shown in the list, so a change to the total's
    // formatting must keep both in step.
    EXPECT_EQ(monitor->windowTitle(), QStringLiteral("总盈亏：%1元 岚湖股票监控").arg(total));
    EXPECT_EQ(list->item(2, 3)->background().color(), QColor(0xD9, 0xB6, 0x11));
    EXPECT_TRUE(indexLine->text().startsWith(QStringLiteral("上证指数  ")));
    EXPECT_TRUE(indexLine->text().endsWith(QStringLiteral("%）")));
}

// A second press must not open another window. It gives exactly one message, and the count below
// also includes hidden MonitorWindows.
TEST_F(MonitorTest, SecondPressOnlySaysTheWindowExists) {
    startMain();
    pressStartMonitoring();
    QPointer<MonitorWindow> first = openMonitor();
    ASSERT_TRUE(first);
    pressStartMonitoring();
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].title, QStringLiteral("提示"));
    EXPECT_EQ(m_messages.messages()[0].text,
              QStringLiteral("小窗口已经存在，若未发现请检查屏幕各边缘处。\r\n\r\n"
                             "若按下老板键，小窗将贴边隐藏在屏幕右边缘处。"));
    int monitors = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        monitors += qobject_cast<MonitorWindow*>(widget) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(monitors, 1);
}

TEST_F(MonitorTest, EditorIsLockedWhileOpenAndClosingUnlocksItAndShowsTheMainWindow) {
    startMain();
    pressStartMonitoring();
    QPointer<MonitorWindow> monitor = openMonitor();
    ASSERT_TRUE(monitor);
    auto* holdings = control<QTableWidget>(m_main.data(), "超级列表框1");
    holdings->selectRow(0);
    // While the monitor is open, the delete button leaves both rows in place and shows one
    // message.
    control<QPushButton>(m_main.data(), "超级按钮_用户购卡2")->click();
    EXPECT_EQ(holdings->rowCount(), 2) << "the delete was refused";
    ASSERT_EQ(m_messages.messages().size(), 1u);

    // The main window is hidden to the tray first, so its becoming visible again can only come
    // from the monitor closing.
    m_main->minimiseToTray();
    EXPECT_FALSE(m_main->isVisible());
    monitor->close();
    QTRY_VERIFY_WITH_TIMEOUT(!monitor, kGenerousMs);
    EXPECT_FALSE(monitorWindowExists());
    EXPECT_TRUE(m_main->isVisible());
    // Row 0 is still selected, so once the monitor is gone the same click deletes it.
    control<QPushButton>(m_main.data(), "超级按钮_用户购卡2")->click();
    EXPECT_EQ(holdings->rowCount(), 1);
}

TEST_F(MonitorTest, UncheckedEdgeHidingStopsTheEdgeTimer) {
    startMain();
    // The checkbox is cleared before the monitor opens, so the window starts with its 500 ms timer
    // stopped while the 5 s refresh timer still runs.
    control<QCheckBox>(m_main.data(), "选择框B")->setChecked(false);
    pressStartMonitoring();
    QPointer<MonitorWindow> monitor = openMonitor();
    ASSERT_TRUE(monitor);
    EXPECT_FALSE(control<QTimer>(monitor, "时钟2")->isActive());
    EXPECT_TRUE(control<QTimer>(monitor, "时钟1")->isActive());
}

TEST_F(MonitorTest, ListFollowsTheWindowSize) {
    QPointer<MonitorWindow> monitor = openStandalone({});
    ASSERT_TRUE(monitor);
    monitor->resize(500, 400);
    // The list keeps its 70 px top and follows the new size: 500 wide and 400 - 70 = 330 high.
    EXPECT_EQ(control<QTableWidget>(monitor, "超级列表框1")->geometry(), QRect(-1, 70, 500, 330));
}

// The opening refresh comes without a tick of the 5-second timer.
TEST_F(MonitorTest, FirstRefreshRunsWhenTheWindowOpens) {
    SimProcess sim;
    ASSERT_TRUE(sim.started());
    ScopedDeployment base(&Deployment::serviceBase, sim.baseUrl());
    QPointer<MonitorWindow> monitor = openStandalone({{"sh601988", "5.2", "1000"}});
    ASSERT_TRUE(monitor);
    EXPECT_TRUE(monitor->refreshRunning());
    QSignalSpy refreshed(monitor.data(), &MonitorWindow::refreshed);
    // Four seconds is less than the timer's 5 s interval, so a refresh seen in that time must be
    // the one started when the window opened.
    ASSERT_TRUE(refreshed.wait(4000)) << "shown before the timer's first tick";
    // One holding row plus the total row.
    EXPECT_EQ(control<QTableWidget>(monitor, "超级列表框1")->rowCount(), 2);
}

// Twelve holdings at the design size: the list ends inside the window and its total row can
// be scrolled into view.
TEST_F(MonitorTest, TotalRowOfALongListCanBeScrolledTo) {
    SimProcess sim;
    ASSERT_TRUE(sim.started());
    ScopedDeployment base(&Deployment::serviceBase, sim.baseUrl());
    std::vector<Holding> holdings;
    for (int i = 0; i < 12; ++i) {
        // Codes run from sh600010 to sh600021, giving twelve distinct holdings with the same price
        // and quantity.
        holdings.push_back({"sh6000" + std::to_string(10 + i), "5.2", "100"});
    }
    QPointer<MonitorWindow> monitor = openStandalone(holdings);
    ASSERT_TRUE(monitor);
    ASSERT_TRUE(refreshOnce(*monitor));
    auto* list = control<QTableWidget>(monitor, "超级列表框1");
    ASSERT_EQ(list->rowCount(), 13);
    // The list must end inside the window, so scrolling reaches its last row.
    EXPECT_LE(list->geometry().bottom(), monitor->rect().bottom());
    QTableWidgetItem* total = list->item(12, 2);
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->text(), QStringLiteral("总盈亏："));
    EXPECT_FALSE(list->viewport()->rect().contains(list->visualItemRect(total)))
        << "twelve rows do not fit at this size";
    list->scrollToItem(total);
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(total)));
}

// No simulator is started: with no holdings the refresh still signals completion without touching
// the title or the index line.
TEST_F(MonitorTest, NoHoldingsLeavesTitleAndIndexLineAsDesigned) {
    QPointer<MonitorWindow> monitor = openStandalone({});
    ASSERT_TRUE(monitor);
    ASSERT_TRUE(refreshOnce(*monitor));
    EXPECT_EQ(control<QTableWidget>(monitor, "超级列表框1")->rowCount(), 0);
    EXPECT_EQ(monitor->windowTitle(), QStringLiteral("岚湖监控小窗"));
    EXPECT_EQ(control<QLabel>(monitor, "标签1")->text(), QStringLiteral("获取中..."));
}

TEST_F(MonitorTest, TickDuringARefreshWaitsForItAndTheNextStartsWhenItEnds) {
    // Every request gets the same quote reply, and the server keeps each request so the refreshes
    // can be counted.
    CaptureServer server(
        CaptureServer::reply("200 OK", "", tencentReply("sh601988", "中国银行", "5.50", "1.85")));
    ScopedDeployment base(&Deployment::serviceBase, server.url(""));
    QPointer<MonitorWindow> monitor = openStandalone({{"sh601988", "5.2", "1000"}});
    ASSERT_TRUE(monitor);
    QSignalSpy refreshed(monitor.data(), &MonitorWindow::refreshed);
    EXPECT_TRUE(monitor->refreshRunning()) << "the window's opening refresh";
    // Both calls come while the opening refresh runs. Together they cause exactly one more
    // refresh, not two, as the counts below show.
    monitor->refreshMonitor(); // the result of the first can only arrive through the event loop
    monitor->refreshMonitor();
    ASSERT_TRUE(refreshed.wait(kGenerousMs));
    EXPECT_TRUE(monitor->refreshRunning()) << "the ticks that came meanwhile start one more";
    ASSERT_TRUE(refreshed.wait(kGenerousMs));
    EXPECT_FALSE(monitor->refreshRunning()) << "no tick came during the second";
    EXPECT_EQ(refreshed.count(), 2);
    // Each refresh asks for the quote and the index once.
    EXPECT_EQ(server.requests().size(), 4u) << "two refreshes of a quote and the index each";
}

// Closing the window while its refresh waits on a server that never answers stops the refresh:
// its thread is gone within two seconds and nothing is shown afterwards.
TEST_F(MonitorTest, ClosedDuringARefreshAgainstASilentServerStopsItsWorker) {
    // The simulator accepts requests and never answers, so the refresh can only end by being
    // stopped.
    SimProcess silent({"--fault", "silent"});
    ASSERT_TRUE(silent.started());
    ScopedDeployment base(&Deployment::serviceBase, silent.baseUrl());
    // The thread count is taken before the window opens, so the refresh's worker shows up as an
    // increase and must disappear on close.
    int threadsBefore = jobThreadCount();
    QPointer<MonitorWindow> monitor = openStandalone({{"sh601988", "5.2", "1000"}});
    ASSERT_TRUE(monitor);
    QSignalSpy refreshed(monitor.data(), &MonitorWindow::refreshed);
    monitor->refreshMonitor();
    QTest::qWait(300); // the refresh's requests are in the server by now, unanswered
    ASSERT_TRUE(monitor->refreshRunning());
    ASSERT_GT(jobThreadCount(), threadsBefore);
    auto closeStart = std::chrono::steady_clock::now();
    monitor->close();
    // close() must return within two seconds, even though the worker is blocked on an unanswered
    // request.
    EXPECT_LT(std::chrono::steady_clock::now() - closeStart, std::chrono::seconds(2));
    EXPECT_LE(jobThreadCount(), threadsBefore);
    QTRY_VERIFY_WITH_TIMEOUT(monitor.isNull(), kGenerousMs);
    QTest::qWait(200);
    // The spy outlives the window and must have recorded no refreshed signal after the close.
    EXPECT_EQ(refreshed.count(), 0);
    EXPECT_FALSE(monitorWindowExists());
}

TEST_F(MonitorTest, BossKeyHidesTheMainWindowAndParksTheMonitorAtTheRightEdge) {
    startMain();
    pressStartMonitoring();
    QPointer<MonitorWindow> monitor = openMonitor();
    ASSERT_TRUE(monitor);
    m_main->findChild<BossKey*>()->onBossKey();
    EXPECT_FALSE(m_main->isVisible());
    QRect screen = monitor->screen()->geometry();
    // The frame is parked 3 px from the right edge at a quarter of the screen height. On a 1920 ×
    // 1080 screen that is (1917, 270).
    EXPECT_EQ(monitor->frameGeometry().topLeft(), QPoint(screen.width() - 3, screen.height() / 4))
        << "in the strip at once, wherever the mouse is";
}

// Reports whether any notice popup is open among the top-level widgets; it relies on deleteNotices
// having cleared earlier ones.
bool noticeShown() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<NoticePopup*>(widget) != nullptr) {
            return true;
        }
    }
    return false;
}

// "—" says the window went to the tray; the boss key says nothing.
TEST_F(MonitorTest, BossKeyLeavesNoNotice) {
    startMain();
    m_main->findChild<BossKey*>()->onBossKey();
    EXPECT_FALSE(m_main->isVisible());
    EXPECT_FALSE(noticeShown());
    // Minimising through the tray path does leave a notice, which shows the boss key takes a
    // different path.
    m_main->showMainProgram();
    m_main->minimiseToTray();
    EXPECT_TRUE(noticeShown());
}

// A window manager that keeps windows on screen answers the move into the strip with a place
// further in: the window is hidden whole, and the next press brings it back where it was.
TEST_F(MonitorTest, BossKeyHidesAMonitorLeftOnScreenAndTheNextPressBringsItBack) {
    startMain();
    pressStartMonitoring();
    QPointer<MonitorWindow> monitor = openMonitor();
    ASSERT_TRUE(monitor);
    // The position before the press is the one the second press must restore.
    monitor->move(200, 150);
    auto* bossKey = m_main->findChild<BossKey*>();
    bossKey->onBossKey();
    int screenWidth = monitor->screen()->geometry().width();
    // Moving the window 40 px from the edge stands for a window manager keeping it partly on
    // screen. The monitor responds by hiding the whole window.
    monitor->move(screenWidth - 40, monitor->y()); // the window manager's answer
    QTRY_VERIFY_WITH_TIMEOUT(monitor->isHidden(), kGenerousMs);
    // A hidden monitor still exists; only openMonitor stops finding it.
    EXPECT_TRUE(monitorWindowExists());
    bossKey->onBossKey();
    EXPECT_TRUE(monitor->isVisible());
    EXPECT_EQ(monitor->pos(), QPoint(200, 150));
}

// Where the strip is honoured the next press brings the window back from it, unless the mouse
// has revealed it meanwhile.
TEST_F(MonitorTest, BossKeyPressedAgainBringsTheMonitorBackFromTheStrip) {
    startMain();
    pressStartMonitoring();
    QPointer<MonitorWindow> monitor = openMonitor();
    ASSERT_TRUE(monitor);
    monitor->move(200, 150);
    auto* bossKey = m_main->findChild<BossKey*>();
    bossKey->onBossKey();
    // The wait spans several ticks of the 500 ms timer with no mouse over the strip, so the window
    // stays parked rather than being revealed.
    QTest::qWait(1800);
    EXPECT_TRUE(monitor->isVisible()) << "only the strip shows";
    EXPECT_TRUE(monitor->hiddenForBossKey());
    bossKey->onBossKey();
    EXPECT_EQ(monitor->pos(), QPoint(200, 150));
    EXPECT_FALSE(monitor->hiddenForBossKey());
}

// Restored from the tray, the main window is where it was, wherever the window manager would
// have put it.
TEST_F(MonitorTest, RestoredFromTheTrayWhereItWas) {
    startMain();
    // The position is recorded before hiding to the tray. Moving to (0, 0) while hidden stands for
    // the window manager choosing another place.
    m_main->move(123, 77);
    m_main->minimiseToTray();
    m_main->move(0, 0);
    m_main->showMainProgram();
    EXPECT_EQ(m_main->pos(), QPoint(123, 77));
}

TEST_F(MonitorTest, BossKeyWithoutMonitorOnlyHidesTheMainWindow) {
    startMain();
    m_main->findChild<BossKey*>()->onBossKey();
    EXPECT_FALSE(m_main->isVisible());
    EXPECT_FALSE(monitorWindowExists());
}

TEST_F(MonitorTest, BossKeyBoxStartsWithCtrlShiftF1) {
    startMain();
    auto* box = m_main->findChild<QKeySequenceEdit*>(QStringLiteral("热键框1"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->keySequence(), QKeySequence(QStringLiteral("Ctrl+Shift+F1")));
}

TEST_F(MonitorTest, StartUpReadsTheOpacityFileWithoutWritingIt) {
    struct Case {
        std::optional<std::string> file;
        int slider;
    };
    // Missing, non-numeric and empty files fall back to 200, and 9999 is clamped to 255.
    const Case cases[] = {
        {std::nullopt, 200}, {"abc", 200}, {"", 200}, {"128", 128}, {"9999", 255}};
    for (const Case& c : cases) {
        std::string path = m_home + "/tmd.ini";
        // Removing the file first makes the missing case really missing in every iteration,
        // whatever the previous case wrote.
        fs::remove(path);
        if (c.file) {
            ASSERT_TRUE(writeFileAtomic(path, *c.file));
        }
        // A fresh main window per case, destroyed at the end of the iteration, so each start-up
        // reads the file anew.
        MainWindow main;
        main.startUp();
        EXPECT_EQ(main.findChild<QSlider*>(QStringLiteral("滑块条1"))->value(), c.slider)
            << c.file.value_or("(missing)");
        // The content is compared as an optional, so a missing file must also still be missing
        // after start-up.
        EXPECT_EQ(readFile(path), c.file) << "start-up writes nothing";
    }
}

TEST_F(MonitorTest, SliderWritesTheFileAndTheMonitorFollowsIt) {
    startMain();
    std::string path = m_home + "/tmd.ini";
    auto* slider = control<QSlider>(m_main.data(), "滑块条1");
    slider->setValue(128);
    QTRY_COMPARE_WITH_TIMEOUT(readFile(path), std::optional<std::string>("128"), kGenerousMs);
    pressStartMonitoring();
    QPointer<MonitorWindow> monitor = openMonitor();
    ASSERT_TRUE(monitor);
    // The window opacity is a fraction of 1. 128 becomes about 0.502, and 0.502 × 255 rounds back
    // to 128.
    QTRY_COMPARE_WITH_TIMEOUT(qRound(monitor->windowOpacity() * 255), 128, kGenerousMs);
    slider->setValue(64);
    QTRY_COMPARE_WITH_TIMEOUT(readFile(path), std::optional<std::string>("64"), kGenerousMs);
    QTRY_COMPARE_WITH_TIMEOUT(qRound(monitor->windowOpacity() * 255), 64, kGenerousMs);
}

// A drag writes at most every 200 ms, and the file ends with the position the slider was
// released at.
TEST_F(MonitorTest, DraggedSliderWritesTheReleasedPosition) {
    startMain();
    std::string path = m_home + "/tmd.ini";
    auto* slider = control<QSlider>(m_main.data(), "滑块条1");
    auto* saver = m_main->findChild<OpacitySaver*>();
    ASSERT_NE(saver, nullptr);
    // Holding the slider down stands for a drag in progress. The 51 value changes below happen
    // without any event loop turn.
    slider->setSliderDown(true);
    for (int position = 100; position <= 150; ++position) {
        slider->setValue(position);
    }
    EXPECT_TRUE(saver->busy()) << "nothing written in the middle of a drag";
    // Mid-drag values must not end up in the file.
    EXPECT_NE(readFile(path), std::optional<std::string>("150"));
    slider->setValue(160);
    slider->setSliderDown(false); // released
    // After the release the saver must finish and write the last value, 160, rather than any value
    // from the drag.
    QTRY_VERIFY_WITH_TIMEOUT(!saver->busy(), kGenerousMs);
    EXPECT_EQ(readFile(path), "160");
}

TEST_F(MonitorTest, MissingOpacityFileNeverMakesTheMonitorInvisible) {
    fs::remove(m_home + "/tmd.ini");
    QPointer<MonitorWindow> monitor = openStandalone({});
    ASSERT_TRUE(monitor);
    // An opacity set from outside is overridden: with no file the monitor goes back to the default
    // 200 of 255, about 0.78, instead of staying at 0.5.
    monitor->setWindowOpacity(0.5);
    QTRY_COMPARE_WITH_TIMEOUT(qRound(monitor->windowOpacity() * 255), 200, kGenerousMs);
}

TEST_F(MonitorTest, TodaysProfitColumnHidesAndShowsAndTheChoiceIsKept) {
    QPointer<MonitorWindow> monitor = openStandalone({{"sh601988", "5.2", "1000"}});
    ASSERT_TRUE(monitor);
    auto* list = control<QTableWidget>(monitor, "超级列表框1");
    EXPECT_FALSE(list->isColumnHidden(4));
    // Hiding column 4 shrinks the window by exactly that column's 90 px, from 477 to 387.
    monitor->setDayProfitShown(false);
    EXPECT_TRUE(list->isColumnHidden(4));
    EXPECT_EQ(monitor->width(), 387);
    EXPECT_EQ(list->columnWidth(3), 120) << "no other column shrinks";
    // The choice is saved to the list settings file in CRLF-separated key=value lines, and the
    // holdings file is left without a damaged copy.
    EXPECT_EQ(readFile(m_home + "/jklb.ini"), "sort=none\r\ndayprofit=0\r\n");
    EXPECT_FALSE(fileExists(m_home + "/1.ini.damaged"));
    // The window is closed and its deletion flushed, so the next open starts a new window that
    // must read the saved choice.
    closeMonitorWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QPointer<MonitorWindow> again = openStandalone({{"sh601988", "5.2", "1000"}});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->width(), 387);
    EXPECT_TRUE(control<QTableWidget>(again, "超级列表框1")->isColumnHidden(4));
    again->setDayProfitShown(true);
    // Showing the column again adds the 90 px back.
    EXPECT_EQ(again->width(), 477);
}

TEST_F(MonitorTest, HeaderClicksSortTheRowsWithTheTotalLastAndTheOrderIsKept) {
    SimProcess sim;
    ASSERT_TRUE(sim.started());
    ScopedDeployment base(&Deployment::serviceBase, sim.baseUrl());
    QPointer<MonitorWindow> monitor = openStandalone(
        {{"sh601988", "5.2", "1000"}, {"sh600519", "1600", "100"}, {"sz000001", "10", "100"}});
    ASSERT_TRUE(monitor);
    ASSERT_TRUE(refreshOnce(*monitor));
    auto* list = control<QTableWidget>(monitor, "超级列表框1");
    auto names = [list] {
        QStringList shown;
        for (int row = 0; row < list->rowCount(); ++row) {
            shown << cellText(list, row, 0);
        }
        return shown;
    };
    // Rows start in holdings order, and the total row's empty name cell comes last.
    EXPECT_EQ(names(), (QStringList{"中国银行", "贵州茅台", "平安银行", ""}));
    QHeaderView* header = list->horizontalHeader();
    // The first click on a column sorts in descending order.
    emit header->sectionClicked(1); // price, the largest first
    EXPECT_EQ(names(), (QStringList{"贵州茅台", "平安银行", "中国银行", ""}));
    EXPECT_EQ(cellText(list, 3, 2), QStringLiteral("总盈亏："));
    // A second click on the same column reverses the order to ascending.
    emit header->sectionClicked(1);
    EXPECT_EQ(names(), (QStringList{"中国银行", "平安银行", "贵州茅台", ""}));
    // The sort survives a refresh and is saved as column 1 ascending, next to the day-profit
    // setting.
    ASSERT_TRUE(refreshOnce(*monitor));
    EXPECT_EQ(names(), (QStringList{"中国银行", "平安银行", "贵州茅台", ""}));
    EXPECT_EQ(readFile(m_home + "/jklb.ini"), "sort=1,asc\r\ndayprofit=1\r\n");
    emit header->sectionClicked(0); // names in GBK order: 贵 平 中
    EXPECT_EQ(names(), (QStringList{"贵州茅台", "平安银行", "中国银行", ""}));
}

TEST_F(MonitorTest, OutsideTradingHoursItRefreshesOnceAndThenWaitsWithoutAsking) {
    SimProcess sim;
    ASSERT_TRUE(sim.started());
    ScopedDeployment base(&Deployment::serviceBase, sim.baseUrl());
    // An empty value turns the trading-hours check back on after the fixture set it to "ignore".
    ScopedDeployment tradingHours(&Deployment::marketHours, "");
    struct Case {
        const char* what;
        WallClock::time_point at;
    };
    using namespace std::chrono;
    // 2024-03-16 is a Saturday; 2024-03-15 a Friday whose quotes (the simulator's, dated the
    // real today) say another day: a holiday.
    const Case cases[] = {
        {"weekend", sys_days{year(2024) / March / 16} + hours(2)},
        {"holiday", sys_days{year(2024) / March / 15} + hours(2)},
        {"night", sys_days{year(2024) / March / 15} + hours(14)},
    };
    for (const Case& c : cases) {
        // Each case fixes the wall clock before the window opens, so the window's first decision
        // about market hours uses that time.
        setClockForTesting([at = c.at] { return at; });
        QPointer<MonitorWindow> monitor = openStandalone({{"sh601988", "5.2", "1000"}});
        ASSERT_TRUE(monitor) << c.what;
        auto* line = control<QLabel>(monitor, "标签_休市");
        // The market-closed line stays hidden until the first refresh has shown prices.
        EXPECT_TRUE(line->isHidden()) << c.what;
        ASSERT_TRUE(refreshOnce(*monitor)) << c.what << ": the first refresh shows the prices";
        EXPECT_EQ(control<QTableWidget>(monitor, "超级列表框1")->rowCount(), 2) << c.what;
        // A timer tick outside trading hours sends no request and shows the closed-market line
        // instead.
        monitor->refreshMonitor();
        EXPECT_FALSE(monitor->refreshRunning()) << c.what << ": nothing asked";
        EXPECT_TRUE(monitor->waitingForMarket()) << c.what;
        EXPECT_FALSE(line->isHidden()) << c.what;
        EXPECT_EQ(line->text(), QStringLiteral("休市中，开盘后自动刷新"));
        // The window is closed and deleted before the next case, so openStandalone opens a new one
        // under the next clock.
        closeMonitorWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(OpacitySetting, FileTextToSliderPosition) {
    struct Case {
        std::optional<std::string> text;
        int position;
    };
    // Leading digits are read and the rest ignored ("77x" gives 77, "128\r\n" gives 128). A
    // leading space or no digits gives 200. Values are clamped to 1..255, including a number too
    // large for an int.
    const Case cases[] = {
        {std::nullopt, 200},  {"", 200},    {"abc", 200},
        {" 128", 200},        {"128", 128}, {"128\r\n", 128},
        {"77x", 77},          {"0", 1},     {"-5", 1},
        {"255", 255},         {"256", 255}, {"1", 1},
        {"99999999999", 255},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(opacityFromFileText(c.text), c.position) << c.text.value_or("(missing)");
    }
}

TEST(OpacitySetting, SaveWritesOnlyTheDigits) {
    std::string path = makeTestFolder("opacity") + "/tmd.ini";
    // The file holds only the digits, with no line ending, and reads back as the same value.
    ASSERT_TRUE(saveOpacitySetting(128, path));
    EXPECT_EQ(readFile(path), "128");
    EXPECT_EQ(loadOpacitySetting(path), 128);
}

// The monitor of one holding, 股票A at 5.50, up 1.85 %, bought at 5.2 × 1000, on a fixed
// Beijing clock.
class MonitorExportTest : public MonitorTest {
protected:
    void SetUp() override {
        MonitorTest::SetUp();
        ::setenv("TZ", "Asia/Shanghai", 1);
        ::tzset();
        // The clock is set in UTC; with the zone set above, the export file names carry the local
        // time 9时5分7秒.
        auto at = WallClock::from_time_t(1665911107 - 8 * 3600); // 2022-10-16 09:05:07 +08
        setClockForTesting([at] { return at; });
        std::string replies = makeTestFolder("replies");
        // The simulator answers the quote request from this file, so the export sees the name,
        // price and change percent given here.
        ASSERT_TRUE(writeFileAtomic(replies + "/q=sh601988",
                                    tencentReply("sh601988", "股票A", "5.50", "1.85")));
        m_sim = std::make_unique<SimProcess>(std::vector<std::string>{"--replies", replies});
        ASSERT_TRUE(m_sim->started());
        m_base = std::make_unique<ScopedDeployment>(&Deployment::serviceBase, m_sim->baseUrl());
        m_desktop = makeTestFolder("desktop");
        // Exports go to a fresh desktop folder of their own, which lets tests check it is still
        // empty.
        m_desktopEnv = std::make_unique<ScopedDeployment>(&Deployment::desktopDirectory, m_desktop);
        m_monitor = openStandalone({{"sh601988", "5.2", "1000"}});
        ASSERT_TRUE(m_monitor);
        // One refresh before each test puts the holding row and total into the list that the
        // exports copy.
        ASSERT_TRUE(refreshOnce(*m_monitor));
    }

    void TearDown() override {
        // Write permission is given back before the base TearDown, because the unwritable-desktop
        // test removes it.
        fs::permissions(m_desktop, fs::perms::owner_all, fs::perm_options::replace);
        MonitorTest::TearDown();
        ::unsetenv("TZ");
        ::tzset();
    }

    // The answer is queued before the click because the export choice is answered from the
    // recorder's queue. In these tests 0 closes the choice, 1 picks the spreadsheet and 2 the
    // picture.
    void chooseExport(int answer) {
        m_messages.queueAnswer(answer);
        control<QPushButton>(m_monitor, "超级按钮_配置管理_游戏控制_详情")->click();
    }

    std::unique_ptr<SimProcess> m_sim;
    std::unique_ptr<ScopedDeployment> m_base;
    std::string m_desktop;
    std::unique_ptr<ScopedDeployment> m_desktopEnv;
    QPointer<MonitorWindow> m_monitor;
};

TEST_F(MonitorExportTest, ChoiceOfferedWithItsTwoButtons) {
    chooseExport(0);
    ASSERT_EQ(m_messages.messages().size(), 1u);
    const MessageRecorder::Message& choice = m_messages.messages()[0];
    EXPECT_EQ(choice.title, QStringLiteral("请选择导出方式"));
    EXPECT_EQ(choice.text,
              QStringLiteral("支持XLS表格、JPG图片格式导出\r\n\r\n导出位置：默认保存到桌面"));
    EXPECT_EQ(choice.buttons, (QStringList{"XLS表格导出", "JPG图片导出"}));
    EXPECT_TRUE(fs::is_empty(m_desktop)) << "closing the choice exports nothing";
}

TEST_F(MonitorExportTest, SpreadsheetIsTheListAsShownByteForByte) {
    // The reference file was made without the day-profit column, so it is hidden first.
    m_monitor->setDayProfitShown(false);
    chooseExport(1);
    ASSERT_EQ(m_messages.messages().size(), 2u);
    EXPECT_EQ(m_messages.messages()[1].text, QStringLiteral("xls表格文件已保存到桌面"));
    // Message 0 is the choice and message 1 the result. The file name embeds the local time of the
    // fixed clock.
    EXPECT_EQ(readFile(m_desktop + "/岚湖盈亏额导出2022年10月16日9时5分7秒.xls"),
              readFile(testDataPath("monitor_export.xls")));
}

TEST_F(MonitorExportTest, SpreadsheetCarriesTodaysProfitWhileItShows) {
    chooseExport(1);
    std::optional<std::string> xls =
        readFile(m_desktop + "/岚湖盈亏额导出2022年10月16日9时5分7秒.xls");
    ASSERT_TRUE(xls);
    // With the day-profit column shown, the table spans five columns. Its header is written in
    // GBK, and 100.00 is the 0.10 change in the quote times 1000 shares.
    EXPECT_NE(xls->find("colspan='5'"), std::string::npos);
    EXPECT_NE(xls->find(utf8ToGbk("<th>当日盈亏</th>")), std::string::npos);
    EXPECT_NE(xls->find("<td>100.00</td>"), std::string::npos);
}

TEST_F(MonitorExportTest, PictureIsTheOuterFrameWithTheCaptionAndOnTheClipboard) {
    chooseExport(2);
    ASSERT_EQ(m_messages.messages().size(), 2u);
    EXPECT_EQ(m_messages.messages()[1].text,
              QStringLiteral("图片文件已保存到桌面并复制到剪切板，可在微信、QQ窗口粘贴"));
    auto bytes = readFile(m_desktop + "/岚湖股票截图2022年10月16日9时5分7秒.jpg");
    ASSERT_TRUE(bytes);
    QImage picture = QImage::fromData(QByteArray::fromStdString(*bytes), "JPEG");
    ASSERT_FALSE(picture.isNull());
    // The picture has the size of the frame geometry, which includes the window frame, not just
    // the client area.
    EXPECT_EQ(picture.size(), m_monitor->frameGeometry().size());
    auto isCaptionBlue = [](QColor c) {
        return c.blue() > 160 && c.red() < 110 && c.green() < 110;
    };
    int blueInside = 0;
    int blueLeft = 0;
    // Scans a 14-pixel band from row 62. Caption-blue pixels must appear to the right of x = 133
    // and none to the left.
    for (int y = 62; y < 62 + 14; ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            int& count = x < 133 ? blueLeft : blueInside;
            count += isCaptionBlue(picture.pixelColor(x, y)) ? 1 : 0;
        }
    }
    EXPECT_GT(blueInside, 20);
    EXPECT_EQ(blueLeft, 0);
    // The clipboard holds an image of the same size as the saved picture.
    QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), picture.size());
}

TEST_F(MonitorExportTest, UnwritableDesktopSaysItFailedForBothKinds) {
    fs::permissions(m_desktop, fs::perms::owner_read | fs::perms::owner_exec,
                    fs::perm_options::replace);
    // Root and similar users can write anyway, so the test is skipped when the folder stays
    // writable.
    if (::access(m_desktop.c_str(), W_OK) == 0) {
        GTEST_SKIP() << "this user writes into read-only folders";
    }
    chooseExport(1);
    chooseExport(2);
    ASSERT_EQ(m_messages.messages().size(), 4u);
    // Messages 1 and 3 are the results of the two exports; 0 and 2 are the choices.
    for (std::size_t i : {1u, 3u}) {
        EXPECT_TRUE(m_messages.messages()[i].text.startsWith(QStringLiteral("导出失败")))
            << m_messages.messages()[i].text.toStdString();
        EXPECT_TRUE(m_messages.messages()[i].text.contains(QString::fromStdString(m_desktop)));
    }
    // Neither failed export may leave a partial file behind.
    EXPECT_TRUE(fs::is_empty(m_desktop));
}

// A desktop that does not exist (or is a plain file) sends both kinds to the home folder and
// the message names it; a desktop folder that takes no files fails, and the picture is still on
// the clipboard.
TEST_F(MonitorExportTest, ExportWithoutAUsableDesktop) {
    std::string home = makeTestFolder("export-home");
    // The home folder is overridden so the fallback location is a test folder.
    ScopedDeployment homeEnv(&Deployment::home, home);
    std::string notAFolder = m_desktop + "/plain-file";
    // A plain file used as the desktop path must be treated like a missing desktop.
    ASSERT_TRUE(writeFileAtomic(notAFolder, "x"));
    const std::string stamp = "2022年10月16日9时5分7秒";
    const std::string spreadsheet = home + "/岚湖盈亏额导出" + stamp + ".xls";
    const std::string picture = home + "/岚湖股票截图" + stamp + ".jpg";
    const struct {
        std::string desktop;
        std::string spreadsheetText, pictureText;
    } cases[] = {
        {testRoot() + "/no/such/desktop",
         "桌面文件夹不存在，xls表格文件已保存到：\r\n" + spreadsheet,
         "桌面文件夹不存在，图片文件已保存到：\r\n" + picture +
             "\r\n并复制到剪切板，可在微信、QQ窗口粘贴"},
        {notAFolder, "桌面文件夹不存在，xls表格文件已保存到：\r\n" + spreadsheet,
         "桌面文件夹不存在，图片文件已保存到：\r\n" + picture +
             "\r\n并复制到剪切板，可在微信、QQ窗口粘贴"},
        // /proc stands for a folder that exists and takes no new files, whoever asks.
        {"/proc", "导出失败", "导出失败"},
    };
    for (const auto& c : cases) {
        ScopedDeployment broken(&Deployment::desktopDirectory, c.desktop);
        // Messages are cleared per case so indices 1 and 3 always hold the two export results.
        m_messages.clear();
        chooseExport(1);
        chooseExport(2);
        ASSERT_EQ(m_messages.messages().size(), 4u);
        QString spreadsheetText = m_messages.messages()[1].text;
        QString pictureText = m_messages.messages()[3].text;
        EXPECT_TRUE(spreadsheetText.startsWith(QString::fromStdString(c.spreadsheetText)))
            << c.desktop << ": " << spreadsheetText.toStdString();
        EXPECT_TRUE(pictureText.startsWith(QString::fromStdString(c.pictureText)))
            << c.desktop << ": " << pictureText.toStdString();
        // The picture message mentions the clipboard in every case, including the failure on
        // /proc.
        EXPECT_TRUE(pictureText.contains(QStringLiteral("复制到剪切板"))) << c.desktop;
    }
    // Both fallback files exist in the home folder after the loop; the same time stamp makes later
    // cases write the same names.
    EXPECT_TRUE(readFile(spreadsheet));
    EXPECT_TRUE(readFile(picture));
}

} // namespace
