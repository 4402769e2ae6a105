/*
 * Drives MainWindow's minimise-to-tray, tray menu, about window and each tested exit path. Hooks
 * stand in for the message window and for whether a tray host exists, and a per-test programHome
 * folder holds the holdings file 1.ini. Helpers find buttons and menu actions by object name or
 * text, and notices() gathers the NoticePopup windows on screen, which TearDown deletes along with
 * the main window. The last test instead runs the real program as a child process in a folder of
 * its own, sends it SIGTERM and checks that it saved the holdings and exited with code 0.
 */
#include "app/gui/main_window.h"
#include "app/gui/tray_icon.h"
#include "platform/files.h"
#include "portfolio/holdings_store.h"
#include "portfolio/monitor_registry.h"
#include "support/test_env.h"
#include "ui/gui/message_window.h"
#include "ui/gui/notice_popup.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTextBrowser>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string defaultHoldings() {
    // value() throws if the test data file cannot be read, failing the test at once.
    return readFile(testDataPath("default_holdings.ini")).value();
}

struct Shown {
    QString title;
    QString text;
    QString button1;
    bool moreButtons = false;
};

// QPointer lets TearDown skip popups that were already destroyed.
std::vector<QPointer<NoticePopup>> notices() {
    std::vector<QPointer<NoticePopup>> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* popup = qobject_cast<NoticePopup*>(widget)) {
            found.emplace_back(popup);
        }
    }
    return found;
}

class TrayExitTest : public ::testing::Test {
public:
    void SetUp() override {
        // Records what the message window would show and answers 1 as its result, so no real
        // window waits for a click.
        setMessageWindowHook([this](MessageWindow& window) {
            shown.push_back(
                {window.windowTitle(),
                 window.findChild<QLabel*>(QStringLiteral("透明标签_显示文本"))->text(),
                 window.findChild<QPushButton*>(QStringLiteral("按钮1"))->text(),
                 !window.findChild<QPushButton*>(QStringLiteral("按钮2"))->isHidden() ||
                     !window.findChild<QPushButton*>(QStringLiteral("按钮3"))->isHidden()});
            return 1;
        });
        // trayHost is read at call time, so a test must set it before start().
        setTrayAvailabilityHook([this] { return trayHost; });
        // The folder is named after the running test, so tests don't see each other's files.
        home = makeTestFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        programHome = std::make_unique<ScopedDeployment>(&Deployment::programHome, home);
    }

    void TearDown() override {
        // Deleting through the QPointer does nothing when the window already destroyed itself on
        // exit.
        delete window.data();
        for (const QPointer<NoticePopup>& popup : notices()) {
            delete popup.data();
        }
        setMessageWindowHook({});
        setTrayAvailabilityHook({});
        unregisterMonitorWindow();
        // The deployment is restored last, after everything that might still use the program
        // folder is gone.
        programHome.reset();
    }

    void start() {
        window = new MainWindow;
        window->startUp();
        window->show();
        // A failed ASSERT here only returns from start(); the test body continues.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    }

    void click(const char* name) {
        auto* button = window->findChild<QPushButton*>(QString::fromUtf8(name));
        ASSERT_NE(button, nullptr) << name;
        // Sends a real mouse press and release to the button rather than calling
        // QPushButton::click.
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QSystemTrayIcon* trayIcon() {
        QList<QSystemTrayIcon*> icons = window->findChildren<QSystemTrayIcon*>();
        // The same icon object must serve every minimise and restore.
        EXPECT_EQ(icons.size(), 1) << "one icon object for the whole run";
        return icons.isEmpty() ? nullptr : icons.front();
    }

    void chooseFromTrayMenu(const char* item) {
        auto* menu = window->findChild<QMenu*>(QStringLiteral("弹出菜单"));
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            // Texts are matched exactly, ampersand mnemonic included, and the action is triggered
            // without opening the menu.
            if (action->text() == QString::fromUtf8(item)) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no menu item " << item;
    }

    std::string holdingsFile() const { return home + "/1.ini"; }

    bool trayHost = true;
    std::vector<Shown> shown;
    std::string home;
    std::unique_ptr<ScopedDeployment> programHome;
    QPointer<MainWindow> window;
};

} // namespace

TEST_F(TrayExitTest, MinimisingTwiceLeavesOneTrayIconAndShowsTheNoticeTwice) {
    start();
    click("超级按钮_最小化");
    EXPECT_FALSE(window->isVisible());
    ASSERT_TRUE(trayIcon()->isVisible());
    EXPECT_EQ(trayIcon()->toolTip(), QStringLiteral("托盘图标测试"));
    ASSERT_EQ(notices().size(), 1u);
    NoticePopup* notice = notices().front();
    EXPECT_EQ(notice->findChild<QLabel*>(QStringLiteral("透明标签1"))->text(),
              QStringLiteral("岚湖股票监控"));
    EXPECT_EQ(
        notice->findChild<QTextBrowser*>(QStringLiteral("简单超文本框1"))->toPlainText().trimmed(),
        QStringLiteral("主窗口已托盘"));
    EXPECT_EQ(notice->size(), QSize(385, 130));

    chooseFromTrayMenu("显示主程序(&F)");
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(trayIcon()->isVisible());

    click("超级按钮_最小化");
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(trayIcon()->isVisible());
    // The second minimise reuses the one icon but raises a fresh notice.
    EXPECT_EQ(notices().size(), 2u);
}

TEST_F(TrayExitTest, WithoutATrayHostMinimiseKeepsTheWindowWithinReach) {
    trayHost = false;
    start();
    click("超级按钮_最小化");
    // Without a tray host the window is minimised instead of hidden.
    EXPECT_TRUE(window->isMinimized());
    EXPECT_FALSE(window->isHidden()) << "minimised, not hidden: the desktop can bring it back";
    EXPECT_FALSE(trayIcon()->isVisible());
    EXPECT_TRUE(notices().empty()) << "nothing went to a tray";
}

TEST_F(TrayExitTest, TheTrayMenuHasItsItemsAndALeftClickRestores) {
    start();
    auto* menu = window->findChild<QMenu*>(QStringLiteral("弹出菜单"));
    ASSERT_NE(menu, nullptr);
    QStringList items;
    for (QAction* action : menu->actions()) {
        items << action->text();
    }
    EXPECT_EQ(items, (QStringList{QStringLiteral("显示主程序(&F)"), QStringLiteral("关于我(&A)"),
                                  QStringLiteral("退出(&E)")}));
    EXPECT_EQ(trayIcon()->contextMenu(), menu);

    click("超级按钮_最小化");
    // A Context activation only opens the menu; a Trigger, the left click, restores the window and
    // hides the icon.
    emit trayIcon()->activated(QSystemTrayIcon::Context);
    EXPECT_FALSE(window->isVisible()) << "the right button only opens the menu";
    emit trayIcon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(trayIcon()->isVisible());
}

TEST_F(TrayExitTest, RestoringAlsoShowsTheOpenMonitorWindow) {
    start();
    QWidget monitor;
    // The first callback shows the monitor window and the second closes it; restoring from the
    // tray must call the first.
    registerMonitorWindow({[&monitor] { monitor.show(); }, [&monitor] { monitor.close(); }});
    click("超级按钮_最小化");
    EXPECT_FALSE(monitor.isVisible());
    chooseFromTrayMenu("显示主程序(&F)");
    EXPECT_TRUE(monitor.isVisible());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(TrayExitTest, AboutShowsItsTextWithTheSingleButtonAndChangesNothing) {
    start();
    click("超级按钮_最小化");
    chooseFromTrayMenu("关于我(&A)");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, QStringLiteral("关于"));
    EXPECT_EQ(shown[0].text,
              QStringLiteral("软件完全免费，切勿支持倒卖或其他牟利行为。\r\n\r\n"
                             "创作不易, 觉得不错就支持一下吧\r\n\r\n祝您生活愉快！家庭美满！"));
    EXPECT_EQ(shown[0].button1, QStringLiteral("确定"));
    EXPECT_FALSE(shown[0].moreButtons);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(trayIcon()->isVisible());
    // No holdings file appears, so the about item neither saves nor exits.
    EXPECT_FALSE(fileExists(holdingsFile())) << "the about window saves nothing and ends nothing";
}

TEST_F(TrayExitTest, EveryWayOutSavesTheListClosesTheMonitorAndEndsTheWindow) {
    struct Way {
        const char* name;
        std::function<void(TrayExitTest&)> leave;
    };
    const Way ways[] = {
        {"the × button", [](TrayExitTest& t) { t.click("超级按钮_退出"); }},
        {"the tray menu while in the tray",
         [](TrayExitTest& t) {
             t.click("超级按钮_最小化");
             t.chooseFromTrayMenu("退出(&E)");
         }},
        {"a close request", [](TrayExitTest& t) { t.window->close(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Each way writes the holdings, starts a fresh window and then deletes the file, so the
        // file read afterwards can only come from what the exit wrote out of memory.
        ASSERT_TRUE(writeFileAtomic(holdingsFile(), defaultHoldings()));
        start();
        // Gone behind the program's back: the exit writes the list as it stands all the same.
        fs::remove(holdingsFile());
        int monitorClosed = 0;
        // Counts calls to the close callback; the exit must call it exactly once and unregister
        // the monitor.
        registerMonitorWindow({[] {}, [&monitorClosed] { ++monitorClosed; }});
        QSignalSpy exited(window.data(), &MainWindow::exited);
        QSystemTrayIcon* icon = trayIcon();

        way.leave(*this);

        EXPECT_EQ(exited.count(), 1);
        EXPECT_EQ(readFile(holdingsFile()), defaultHoldings());
        EXPECT_EQ(monitorClosed, 1);
        EXPECT_FALSE(monitorWindowExists());
        EXPECT_FALSE(icon->isVisible());
        EXPECT_FALSE(window->isVisible());
        // The window is destroyed by a deferred delete, so posted deletions are flushed before the
        // QPointer is checked; the next round then starts a new window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull()) << "the main window is destroyed";
    }
}

TEST_F(TrayExitTest, AnEmptyListIsWrittenAsAnEmptyFileAtExit) {
    start();
    click("超级按钮_退出");
    // With no holdings file at start, the exit still writes one, empty, rather than leaving none.
    EXPECT_EQ(readFile(holdingsFile()), std::string());
}

namespace {

// The real program in a folder of its own, on the offscreen platform.
class Program {
public:
    // Each program gets run, tmp and home folders, with run restricted to its owner as
    // XDG_RUNTIME_DIR requires, and an environment made only of the listed entries on the
    // offscreen platform.
    explicit Program(const std::string& folder) : m_folder(folder) {
        for (const char* sub : {"run", "tmp", "home"}) {
            fs::create_directories(folder + "/" + sub);
        }
        ::chmod((folder + "/run").c_str(), 0700);
        std::vector<std::string> env = {
            "QT_QPA_PLATFORM=offscreen",          "LANHU_HOME=" + folder,
            "XDG_RUNTIME_DIR=" + folder + "/run", "TMPDIR=" + folder + "/tmp",
            "HOME=" + folder + "/home",           "PATH=/usr/bin:/bin"};
        // envp and argv point into the strings of env and exe, which stay alive through the fork
        // and the child's execve.
        std::vector<char*> envp;
        for (std::string& entry : env) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        std::string exe = LANHU_MONITOR_PATH;
        char* argv[] = {exe.data(), nullptr};
        m_pid = ::fork();
        // _exit(127) ends a child whose exec failed without running the test process's exit
        // handlers or destructors.
        if (m_pid == 0) {
            ::execve(argv[0], argv, envp.data());
            ::_exit(127);
        }
    }

    ~Program() {
        // Kills and reaps a program that is still running; waitForExit sets m_pid to -1 once it
        // has reaped the child, so no other process is signalled.
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    bool waitForFile(const std::string& name) const {
        // 500 checks 20 ms apart give about ten seconds.
        for (int i = 0; i < 500; ++i) {
            if (fs::exists(m_folder + "/" + name)) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // The exit status once the program has ended, or nothing after ten seconds.
    std::optional<int> waitForExit() {
        for (int i = 0; i < 500; ++i) {
            int status = 0;
            // WNOHANG polls without blocking, and the raw status is returned for WIFEXITED and
            // WEXITSTATUS.
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::nullopt;
    }

    void signal(int number) const { ::kill(m_pid, number); }

private:
    std::string m_folder;
    pid_t m_pid = -1;
};

ino_t inodeOf(const std::string& path) {
    struct stat st {};
    // 0 stands for a missing file, so any file written later compares unequal.
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

// A logout sends SIGTERM; before, the process died on it with every edit unsaved.
TEST(ProgramExit, ATerminationRequestSavesTheHoldingsAndExitsWithCodeZero) {
    struct Case {
        const char* name;
        std::optional<std::string> before;
        const char* ready; // written once start-up has run
        std::string after;
    };
    // The first 100 bytes of the default holdings make a truncated file.
    std::string damaged = defaultHoldings().substr(0, 100);
    // The ready file marks how far start-up has run when SIGTERM is sent; in the damaged case the
    // damaged bytes are kept as 1.ini.damaged and the exit writes a list holding one entry.
    const Case cases[] = {
        {"no-file", std::nullopt, "run/lanhu-monitor/cs.html", ""},
        {"default-file", defaultHoldings(), "run/lanhu-monitor/cs.html", defaultHoldings()},
        // Start-up waits in the message window about the damage when the request comes.
        {"damaged-file", damaged, "1.ini.damaged",
         encodeHoldingsFile({{"sh601988", "5.2", "1000"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string folder = makeTestFolder(std::string("program-") + c.name);
        std::string file = folder + "/1.ini";
        if (c.before) {
            ASSERT_TRUE(writeFileAtomic(file, *c.before));
        }
        ino_t before = inodeOf(file);
        Program program(folder);
        ASSERT_TRUE(program.waitForFile(c.ready));
        program.signal(SIGTERM);
        std::optional<int> status = program.waitForExit();
        ASSERT_TRUE(status) << "the program did not end";
        // WIFEXITED is false when a signal ended the program, meaning the SIGTERM was not handled.
        ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
        EXPECT_EQ(WEXITSTATUS(*status), 0);
        EXPECT_EQ(readFile(file), c.after);
        // A new inode shows the file was replaced by a fresh write rather than edited in place.
        EXPECT_NE(inodeOf(file), before) << "written anew at exit";
        // The optional equals damaged only when it holds a value equal to it, so only the damaged
        // case checks the kept copy.
        if (c.before == damaged) {
            EXPECT_EQ(readFile(file + ".damaged"), damaged);
        }
    }
}
