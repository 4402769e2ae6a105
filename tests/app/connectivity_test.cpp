#include "app/connectivity.h"
#include "app/gui/main_window.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "support/capture_server.h"
#include "support/message_recorder.h"
#include "support/sim_process.h"
#include "support/test_env.h"

#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

TEST(CheckNetwork, TrueOnlyWhenTheProbePageCarriesTheMarker) {
    SimProcess sim;
    ASSERT_TRUE(sim.started());
    ScopedDeployment base(&Deployment::serviceBase, sim.baseUrl());
    EXPECT_TRUE(checkNetwork());
    ScopedDeployment marker(&Deployment::probeMarker, "不在页面上的短语");
    EXPECT_FALSE(checkNetwork());
}

TEST(CheckNetwork, FalseForAForeignPageAnEmptyPageAndARefusedConnection) {
    std::string replies = makeTestFolder("foreign-probe");
    ASSERT_TRUE(writeFileAtomic(replies + "/index.html", "<html><body>登录门户</body></html>"));
    SimProcess foreign({"--replies", replies});
    SimProcess empty({"--fault", "empty"});
    ASSERT_TRUE(foreign.started() && empty.started());
    for (const std::string& site :
         {foreign.baseUrl(), empty.baseUrl(), CaptureServer::closedBaseUrl()}) {
        ScopedDeployment base(&Deployment::serviceBase, site);
        EXPECT_FALSE(checkNetwork()) << site;
    }
}

// A probe page sent a byte a second would pass every "too slow" rule; past its limit the
// probe has failed.
TEST(CheckNetwork, FalseWhenThePageTricklesPastTheProbesLimit) {
    SimProcess trickling({"--fault", "trickle"});
    ASSERT_TRUE(trickling.started());
    ScopedDeployment base(&Deployment::serviceBase, trickling.baseUrl());
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(checkNetwork());
    EXPECT_LT(std::chrono::steady_clock::now() - start, kProbeTimeLimit + 3s);
}

TEST(NetworkStatus, TextsAndColours) {
    EXPECT_EQ(networkStatusFor(true).text, "网络正常");
    EXPECT_EQ(networkStatusFor(true).rgb, 0x008000u);
    EXPECT_EQ(networkStatusFor(false).text, "网络异常[程序可能会运行报错，请检查您的电脑网络]");
    EXPECT_EQ(networkStatusFor(false).rgb, 0xFF0000u);
}

// Keeps the highest number of probes that ran at once.
struct ProbeCounter {
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    std::atomic<int> finished{0};
    void enter() {
        int now = ++running;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
    }
    void leave() {
        --running;
        ++finished;
    }
};

class NetworkWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_window = std::make_unique<MainWindow>();
        m_window->startUp();
    }
    void TearDown() override { m_window.reset(); }

    QLabel* statusLine() { return m_window->findChild<QLabel*>(QStringLiteral("标签_状态栏")); }

    std::unique_ptr<MainWindow> m_window;
};

TEST_F(NetworkWatchTest, FollowsTheNetworkDownAndUpAgain) {
    auto sim = std::make_unique<SimProcess>();
    ASSERT_TRUE(sim->started());
    ScopedDeployment base(&Deployment::serviceBase, sim->baseUrl());
    m_window->startNetworkWatch(50ms);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->networkWorks(), 20000);
    EXPECT_EQ(statusLine()->text(), QStringLiteral("网络正常"));
    sim.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->networkWorks(), 20000);
    SimProcess again;
    ScopedDeployment newBase(&Deployment::serviceBase, again.baseUrl());
    QTRY_VERIFY_WITH_TIMEOUT(m_window->networkWorks(), 20000);
}

TEST_F(NetworkWatchTest, SlowProbesOverlapButNeverMoreThanTheLimit) {
    ProbeCounter probes;
    m_window->setNetworkProbe([&](std::stop_token) {
        probes.enter();
        std::this_thread::sleep_for(300ms);
        probes.leave();
        return true;
    });
    m_window->startNetworkWatch(10ms);
    QTest::qWait(1000);
    EXPECT_EQ(probes.most.load(), kMaxProbesAtOnce);
    EXPECT_GT(probes.finished.load(), kMaxProbesAtOnce);
    EXPECT_TRUE(m_window->networkWorks());
    m_window.reset(); // its probes count into this test's counter
}

// A probe that hangs in a stalled network is asked to stop when the program exits; the exit
// waits for it, briefly, and nothing it found reaches the status line afterwards.
TEST_F(NetworkWatchTest, ExitStopsTheProbesUnderWayAndTakesNoLateResult) {
    std::atomic<int> started{0};
    std::atomic<int> stopped{0};
    m_window->setNetworkProbe([&](std::stop_token stop) {
        ++started;
        while (!stop.stop_requested()) {
            std::this_thread::sleep_for(10ms);
        }
        ++stopped;
        return true;
    });
    m_window->startNetworkWatch(10ms);
    QTRY_VERIFY_WITH_TIMEOUT(started.load() == kMaxProbesAtOnce, 5000);
    QString before = statusLine()->text();
    QPointer<MainWindow> window = m_window.release(); // the exit routine deletes it
    auto exitStart = std::chrono::steady_clock::now();
    window->exitProgram();
    EXPECT_LT(std::chrono::steady_clock::now() - exitStart, 2s);
    EXPECT_EQ(stopped.load(), started.load()) << "every probe was stopped and joined";
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("标签_状态栏"))->text(), before);
    EXPECT_FALSE(window->networkWorks());
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 5000);
}

// The address space this process may still take, as a limit on it: no room left for a new
// thread's stack, enough for the event loop's small allocations.
rlim_t roomForNoThread() {
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    return static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) +
           2 * 1024 * 1024;
}

// Runs the watch with no thread to be had, then with threads again: true when no probe ran in
// the first part and one reported on the status line in the second.
bool watchOutlivesFailedThreadStarts(MainWindow& window, QLabel* statusLine) {
    std::atomic<int> probes{0};
    window.setNetworkProbe([&](std::stop_token) {
        ++probes;
        return false;
    });
    rlimit unlimited{};
    getrlimit(RLIMIT_AS, &unlimited);
    rlimit tight{roomForNoThread(), unlimited.rlim_max};
    setrlimit(RLIMIT_AS, &tight);
    window.startNetworkWatch(20ms);
    QTest::qWait(300);
    int probesWithoutThreads = probes.load();
    setrlimit(RLIMIT_AS, &unlimited);
    bool reported = QTest::qWaitFor(
        [&] { return statusLine->text().startsWith(QStringLiteral("网络异常")); }, 5000);
    return probesWithoutThreads == 0 && reported;
}

// With no thread to be had the ticks start no probe, and the watch goes on. Run in a process
// of its own, since the limit is the process's.
TEST_F(NetworkWatchTest, SurvivesProbesThatCannotStartAThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(watchOutlivesFailedThreadStarts(*m_window, statusLine()) ? 0 : 1),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(NetworkWatchTest, ExitDuringStartUpSkipsTheProbe) {
    int probes = 0;
    m_window->setNetworkProbe([&](std::stop_token) {
        ++probes;
        return true;
    });
    MessageRecorder recorder;
    m_window->exitProgram();
    m_window->checkNetworkAtStart();
    EXPECT_EQ(probes, 0);
    EXPECT_TRUE(recorder.messages().empty());
}

class StartUpProbe : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::remove(programFile("1.ini")); }
    QLabel* statusLine(MainWindow& window) {
        return window.findChild<QLabel*>(QStringLiteral("标签_状态栏"));
    }
    // The captions of the pages the user can turn to.
    QStringList openPages(MainWindow& window) {
        auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("高级选择夹_功能页"));
        QStringList open;
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->isTabEnabled(i)) {
                open << tabs->tabText(i);
            }
        }
        return open;
    }
};

const QStringList kEveryPage = {QString(),
                                QStringLiteral("自选管理"),
                                QStringLiteral("个股查询"),
                                QStringLiteral("功能设置"),
                                QStringLiteral("使用说明"),
                                QStringLiteral("检测更新")};

// The probe page answers late: the window is up and says so meanwhile, and only the pages that
// need no network can be reached; once it answers the line turns green and every page opens.
// A shown window starts the probe at its first frame.
TEST_F(StartUpProbe, WindowShowsWhileTheProbeRunsThenTheStatusLineTurnsGreen) {
    SimProcess sim({"--latency", "1500"});
    ASSERT_TRUE(sim.started());
    ScopedDeployment base(&Deployment::serviceBase, sim.baseUrl());
    MainWindow window;
    window.startUp();
    MessageRecorder recorder;
    QSignalSpy passed(&window, &MainWindow::startProbePassed);
    window.show();
    window.checkNetworkAtStart();
    EXPECT_EQ(statusLine(window)->text(), QStringLiteral("正在检测网络…"));
    EXPECT_TRUE(statusLine(window)->styleSheet().contains(QStringLiteral("#808080")));
    EXPECT_EQ(openPages(window),
              (QStringList{QString(), QStringLiteral("功能设置"), QStringLiteral("使用说明")}));
    EXPECT_FALSE(window.networkWorks());
    EXPECT_TRUE(window.isVisible());

    QTRY_COMPARE_WITH_TIMEOUT(passed.count(), 1, 20000);
    EXPECT_TRUE(recorder.messages().empty());
    EXPECT_EQ(statusLine(window)->text(), QStringLiteral("网络正常"));
    EXPECT_TRUE(statusLine(window)->styleSheet().contains(QStringLiteral("#008000")));
    EXPECT_EQ(openPages(window), kEveryPage);
    EXPECT_TRUE(window.networkWorks());
}

TEST_F(StartUpProbe, WorkingNetworkTurnsTheStatusLineGreenAndTheWatchKeepsIt) {
    SimProcess sim;
    ScopedDeployment base(&Deployment::serviceBase, sim.baseUrl());
    MainWindow window;
    window.startUp();
    MessageRecorder recorder;
    window.checkNetworkAtStart();
    QTRY_VERIFY_WITH_TIMEOUT(window.networkWorks(), 20000);
    EXPECT_TRUE(recorder.messages().empty());
    EXPECT_EQ(statusLine(window)->text(), QStringLiteral("网络正常"));

    window.startNetworkWatch(50ms);
    sim.stop();
    QTRY_COMPARE_WITH_TIMEOUT(statusLine(window)->text(),
                              QStringLiteral("网络异常[程序可能会运行报错，请检查您的电脑网络]"),
                              20000);
    EXPECT_TRUE(
        statusLine(window)->styleSheet().contains(QStringLiteral("#ff0000"), Qt::CaseInsensitive));
}

// Trickling probes fail at their limit instead of filling every probe place, so the status
// line turns red while the network is as good as gone.
TEST_F(StartUpProbe, TricklingNetworkTurnsTheStatusLineRed) {
    SimProcess sim;
    SimProcess trickling({"--fault", "trickle"});
    auto base = std::make_unique<ScopedDeployment>(&Deployment::serviceBase, sim.baseUrl());
    MainWindow window;
    window.startUp();
    window.checkNetworkAtStart();
    QTRY_VERIFY_WITH_TIMEOUT(window.networkWorks(), 20000);
    ASSERT_EQ(statusLine(window)->text(), QStringLiteral("网络正常"));
    base.reset(); // the deployment as it was comes back first
    base = std::make_unique<ScopedDeployment>(&Deployment::serviceBase, trickling.baseUrl());
    window.startNetworkWatch(50ms);
    QTRY_COMPARE_WITH_TIMEOUT(statusLine(window)->text(),
                              QStringLiteral("网络异常[程序可能会运行报错，请检查您的电脑网络]"),
                              20000);
}

TEST_F(StartUpProbe, NoNetworkTellsTheUserThenExitsThroughTheExitRoutine) {
    std::string dead = CaptureServer::closedBaseUrl();
    ScopedDeployment base(&Deployment::serviceBase, dead);
    QPointer<MainWindow> window = new MainWindow;
    window->startUp();
    QSignalSpy exited(window, &MainWindow::exited);
    QSignalSpy passed(window, &MainWindow::startProbePassed);
    // The exit routine hands the window to deleteLater, so what it showed is taken as it exits.
    QStringList pagesAtExit;
    QObject::connect(window, &MainWindow::exited, [&] { pagesAtExit = openPages(*window); });
    MessageRecorder recorder;
    window->checkNetworkAtStart();
    QTRY_COMPARE_WITH_TIMEOUT(exited.count(), 1, 20000);
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0].title, QStringLiteral("岚湖股票监控"));
    EXPECT_EQ(recorder.messages()[0].text,
              QStringLiteral("当前电脑网络异常，程序无法运行\r\n\r\n请检查您的电脑网络再试"));
    EXPECT_EQ(recorder.messages()[0].buttons, QStringList{QStringLiteral("确定")});
    EXPECT_TRUE(fileExists(programFile("1.ini")));
    EXPECT_EQ(passed.count(), 0);
    EXPECT_EQ(pagesAtExit,
              (QStringList{QString(), QStringLiteral("功能设置"), QStringLiteral("使用说明")}))
        << "no page that needs the network opened";
    delete window.data();
}

// Leaving while the first probe still waits stops it; the exit routine runs once and nothing
// the probe finds afterwards reaches the window.
TEST_F(StartUpProbe, ExitWhileTheFirstProbeRunsStopsItAndWritesTheHoldings) {
    std::atomic<bool> stopped{false};
    QPointer<MainWindow> window = new MainWindow;
    window->setNetworkProbe([&](std::stop_token stop) {
        while (!stop.stop_requested()) {
            std::this_thread::sleep_for(10ms);
        }
        stopped = true;
        return true;
    });
    window->startUp();
    QSignalSpy exited(window, &MainWindow::exited);
    MessageRecorder recorder;
    window->checkNetworkAtStart();
    window->exitProgram();
    EXPECT_TRUE(stopped.load());
    EXPECT_EQ(exited.count(), 1);
    EXPECT_TRUE(fileExists(programFile("1.ini")));
    EXPECT_FALSE(window->networkWorks());
    QTest::qWait(50);
    EXPECT_TRUE(recorder.messages().empty());
    delete window.data();
}

TEST(StartUpProbeProcess, NoNetworkEndsWithExitCodeZeroAndTheHoldingsWritten) {
    std::string home = makeTestFolder("no-network-home");
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANHU_HOME"), QString::fromStdString(home));
    environment.insert(QStringLiteral("LANHU_SERVICE_BASE"),
                       QString::fromStdString(CaptureServer::closedBaseUrl()));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(LANHU_MONITOR_PATH), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    // The notice waits for the user; a logout (SIGTERM) answers it for them.
    EXPECT_FALSE(program.waitForFinished(1500));
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(fileExists(home + "/1.ini"));
}

} // namespace
