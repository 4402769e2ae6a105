/*
 * Drives the alarm controls of MainWindow in-process, with a FakeClock supplying the time and each
 * timer ticked by hand instead of waiting for it. A hook catches every message window the program
 * raises and records its title, text, button caption and whether the looping sound was playing, so
 * tests assert on m_messages. Controls are found by their object names, and the alarm sound file
 * is present only in the test that copies it in.
 */
#include "app/gui/main_window.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/sound.h"
#include "tools/alarm.h"
#include "tools/fake_clock.h"
#include "ui/gui/message_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <array>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace fs = std::filesystem;

namespace {

// One captured message window. musicPlaying is false unless m_awaitMusic was set and the sound
// started within the wait.
struct Message {
    QString title;
    QString text;
    QString button;
    bool musicPlaying;
};

class AlarmWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The alarm sound is removed before each test, so only a test that copies it into the
        // program folder can hear music.
        fs::remove(programFile(kAlarmSoundName));
        m_window = std::make_unique<MainWindow>();
        m_window->startUp();
        // The hook records each message window as the program raises it and returns 1 to the
        // program. It waits up to 10 seconds for the sound only when m_awaitMusic is set.
        setMessageWindowHook([this](MessageWindow& window) {
            // The music starts beside the window thread, so only after the reminder shows.
            bool music = m_awaitMusic && QTest::qWaitFor([] { return soundLoopPlaying(); }, 10000);
            m_messages.push_back({window.windowTitle(), label(window, "透明标签_显示文本"),
                                  window.findChild<QPushButton*>(QStringLiteral("按钮1"))->text(),
                                  music});
            return 1;
        });
    }
    // Clearing the hook stops a later test's windows from writing into this fixture's vector after
    // it is gone.
    void TearDown() override { setMessageWindowHook({}); }

    static QString label(QWidget& parent, const char* name) {
        return parent.findChild<QLabel*>(QString::fromUtf8(name))->text();
    }

    template <typename T> T* control(const char* name) {
        // A missing control records a failure naming it, but the function still returns null to
        // the caller.
        auto* found = m_window->findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void type(const char* box, const char* text) {
        control<QLineEdit>(box)->setText(QString::fromUtf8(text));
    }

    // Fills the hour box 编辑框6, the minute box 编辑框5, the second box 编辑框4 and the note box 编辑框7,
    // then clicks 超级按钮_用户购卡1.
    void arm(const char* hour, const char* minute, const char* second, const char* note) {
        type("编辑框6", hour);
        type("编辑框5", minute);
        type("编辑框4", second);
        type("编辑框7", note);
        control<QPushButton>("超级按钮_用户购卡1")->click();
    }

    // One tick of a running timer, delivered the way its own expiry delivers it.
    static void tick(QTimer* timer) {
        // sendEvent runs the timer's handler at once with its own id, so a timeout happens now,
        // whatever the interval. An inactive timer has no valid id, which is why the assert comes
        // first.
        ASSERT_TRUE(timer->isActive()) << timer->objectName().toStdString();
        QTimerEvent event(timer->timerId());
        QApplication::sendEvent(timer, &event);
    }

    QString clockShown() { return control<QLabel>("透明标签1")->text(); }

    // Declared before m_window, so the clock is built before the window and destroyed after it.
    FakeClock m_clock;
    bool m_awaitMusic = false;
    std::unique_ptr<MainWindow> m_window;
    std::vector<Message> m_messages;
};

TEST_F(AlarmWidgetTest, ArmingShowsTheTargetAndTheTaskAndStartsTheCheck) {
    arm("08", "5", "0", "开会");
    // Once armed, the boxes are padded to two digits: "5" becomes "05" and "0" becomes "00".
    EXPECT_EQ(control<QLineEdit>("编辑框5")->text(), QStringLiteral("05"));
    EXPECT_EQ(control<QLineEdit>("编辑框4")->text(), QStringLiteral("00"));
    EXPECT_EQ(control<QLabel>("透明标签5")->text(), QStringLiteral("08:05:00"));
    auto* task = control<QLabel>("标签_日常任务_玄冥神殿");
    EXPECT_EQ(task->text(),
              QStringLiteral("当前提醒任务：   事项：开会   提醒时间是： （08:05:00）"));
    task->ensurePolished();
    EXPECT_EQ(task->palette().color(QPalette::WindowText), QColor(0, 136, 255));
    auto* check = control<QTimer>("闹钟时钟2");
    EXPECT_TRUE(check->isActive());
    EXPECT_EQ(check->interval(), 1000);
}

TEST_F(AlarmWidgetTest, RingsOnceAtTheSecondWithTheNoteAndMusicThatStopsWithTheMessage) {
    // The sound is copied from the folder of LANHU_MONITOR_PATH into the program folder under
    // kAlarmSoundName, the name the alarm reads.
    fs::copy_file(fs::path(LANHU_MONITOR_PATH).parent_path() / kAlarmSoundName,
                  programFile(kAlarmSoundName));
    m_awaitMusic = true;
    // Starting two seconds early, the first tick shows 08:04:58, the tick at 08:04:59 rings
    // nothing, and the tick at 08:05:00 rings exactly once.
    m_clock.setLocal(8, 4, 58);
    arm("08", "05", "00", "开会");
    auto* check = control<QTimer>("闹钟时钟2");
    tick(check);
    EXPECT_EQ(clockShown(), QStringLiteral("08:04:58"));
    m_clock.advance(std::chrono::seconds(1));
    tick(check);
    EXPECT_TRUE(m_messages.empty());
    m_clock.advance(std::chrono::seconds(1));
    tick(check);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].title, QStringLiteral("注意"));
    EXPECT_EQ(m_messages[0].text, QStringLiteral("提醒事项：开会\r\n\r\n时间到"));
    EXPECT_EQ(m_messages[0].button, QStringLiteral("确定"));
    EXPECT_TRUE(m_messages[0].musicPlaying);
    // The music was playing while the hook ran, but it has stopped once the message is done.
    EXPECT_FALSE(soundLoopPlaying());
    EXPECT_FALSE(check->isActive());
    EXPECT_EQ(clockShown(), QStringLiteral("08:05:00"));
    // The task stays named after it rang, and says it has.
    EXPECT_EQ(control<QLabel>("标签_日常任务_玄冥神殿")->text(),
              QStringLiteral("当前提醒任务：   事项：开会   提醒时间是： （08:05:00）   已提醒"));
}

TEST_F(AlarmWidgetTest, AfterRingingTheClockKeepsTickingWithoutThePageEverShown) {
    m_clock.setLocal(8, 4, 59);
    arm("08", "05", "00", "");
    m_clock.advance(std::chrono::seconds(1));
    tick(control<QTimer>("闹钟时钟2"));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text, QStringLiteral("提醒事项：\r\n\r\n时间到"));
    EXPECT_FALSE(m_messages[0].musicPlaying) << "no sound file: the message shows all the same";
    auto* clockTimer = control<QTimer>("闹钟时钟1");
    EXPECT_EQ(clockTimer->interval(), 1000);
    // After ringing, 闹钟时钟1 keeps updating the shown time each second, though tab 3 was never
    // selected. The count staying at 1 shows the alarm does not ring again.
    for (int second = 1; second <= 3; ++second) {
        m_clock.advance(std::chrono::seconds(1));
        tick(clockTimer);
        EXPECT_EQ(clockShown(), QStringLiteral("08:05:0%1").arg(second));
    }
    EXPECT_EQ(m_messages.size(), 1u);
}

// "0" seconds is taken as "00", and a tick that comes two seconds late still rings.
TEST_F(AlarmWidgetTest, OneDigitTimeRingsEvenOnALateTick) {
    m_clock.setLocal(8, 4, 59);
    arm("8", "5", "0", "");
    auto* check = control<QTimer>("闹钟时钟2");
    // The clock jumps from 08:04:59 to 08:05:01, past the target, and a single tick still rings.
    m_clock.advance(std::chrono::seconds(2));
    tick(check);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].title, QStringLiteral("注意"));
    EXPECT_FALSE(check->isActive());
}

TEST_F(AlarmWidgetTest, TimeOutOfRangeIsRefusedAndArmsNothing) {
    // Each bad time is tried right after a good alarm is armed. This shows that a refusal also
    // disarms the earlier alarm and resets the task label. Hour 24, minute 60, second 75 and an
    // empty minute are each refused.
    for (const auto& time : {std::array{"24", "00", "00"}, std::array{"08", "60", "00"},
                             std::array{"08", "05", "75"}, std::array{"08", "", "00"}}) {
        arm("08", "05", "00", "");
        ASSERT_TRUE(control<QTimer>("闹钟时钟2")->isActive());
        // Cleared so that only the refusal message is counted.
        m_messages.clear();
        arm(time[0], time[1], time[2], "开会");
        ASSERT_EQ(m_messages.size(), 1u) << time[0] << ":" << time[1] << ":" << time[2];
        EXPECT_EQ(m_messages[0].title, QStringLiteral("提示"));
        EXPECT_EQ(m_messages[0].text, QString::fromUtf8(kAlarmTimeRefusal));
        EXPECT_FALSE(control<QTimer>("闹钟时钟2")->isActive());
        EXPECT_EQ(control<QLabel>("标签_日常任务_玄冥神殿")->text(),
                  QString::fromUtf8(kNoAlarmTaskText));
    }
}

TEST_F(AlarmWidgetTest, EditingTheMinuteWhileArmedMovesTheAlarmButNotTheTaskLabel) {
    m_clock.setLocal(8, 4, 59);
    arm("08", "06", "00", "");
    QString task = control<QLabel>("标签_日常任务_玄冥神殿")->text();
    auto* check = control<QTimer>("闹钟时钟2");
    tick(check);
    EXPECT_TRUE(m_messages.empty());
    // At 08:04:59 with a target of 08:06:00 nothing rang. Typing 5 into the minute box without
    // re-arming moves the target to 08:05:00, which the next tick reaches.
    type("编辑框5", "5");
    m_clock.advance(std::chrono::seconds(1));
    tick(check);
    EXPECT_EQ(m_messages.size(), 1u);
    // The label was built at arming and still shows 06:00, now with the rung suffix added.
    EXPECT_EQ(control<QLabel>("标签_日常任务_玄冥神殿")->text(),
              task + QStringLiteral("   已提醒"));
}

TEST_F(AlarmWidgetTest, TurningToTheSettingsPageStartsTheLiveClock) {
    m_clock.setLocal(9, 30, 0);
    auto* clockTimer = control<QTimer>("闹钟时钟1");
    EXPECT_FALSE(clockTimer->isActive());
    auto* tabs = control<QTabWidget>("高级选择夹_功能页");
    tabs->setCurrentIndex(1);
    EXPECT_FALSE(clockTimer->isActive());
    // Only tab index 3 starts 闹钟时钟1; index 1 leaves it stopped.
    tabs->setCurrentIndex(3);
    EXPECT_TRUE(clockTimer->isActive());
    EXPECT_EQ(clockTimer->interval(), 1000);
    EXPECT_EQ(clockShown(), QStringLiteral("09:30:00"));
    // 61 seconds after 09:30:00 is 09:31:01. One tick shows that value, so the display is read
    // from the clock and not counted from ticks.
    m_clock.advance(std::chrono::seconds(61));
    tick(clockTimer);
    EXPECT_EQ(clockShown(), QStringLiteral("09:31:01"));
}

TEST_F(AlarmWidgetTest, FocusedBoxMarksItsCaptionAndShowsItsLine) {
    struct Mark {
        const char* edit;
        const char* caption;
        const char* frame;
    };
    const Mark marks[] = {
        {"编辑框6", "透明标签2", "装饰框4"},
        {"编辑框5", "透明标签3", "装饰框5"},
        {"编辑框4", "透明标签4", "装饰框6"},
        {"编辑框7", "透明标签6", "装饰框7"},
    };
    m_window->show();
    control<QTabWidget>("高级选择夹_功能页")->setCurrentIndex(3);
    // Focus reaches widgets only in a visible, active window, so the window is shown and made
    // active before setFocus.
    QApplication::setActiveWindow(m_window.get());
    for (const Mark& mark : marks) {
        control<QLineEdit>(mark.edit)->setFocus();
        // For each focused box, only its own caption turns (0, 136, 255) and only its own frame
        // shows; every other caption is black and every other frame hidden.
        for (const Mark& other : marks) {
            bool focused = &other == &mark;
            auto* caption = control<QLabel>(other.caption);
            caption->ensurePolished();
            EXPECT_EQ(caption->palette().color(QPalette::WindowText),
                      focused ? QColor(0, 136, 255) : QColor(0, 0, 0))
                << mark.edit << " focused, " << other.caption;
            EXPECT_EQ(control<QWidget>(other.frame)->isVisible(), focused) << other.frame;
        }
    }
}

TEST_F(AlarmWidgetTest, AlarmSwitchHidesAndShowsTheWholeArea) {
    m_window->show();
    control<QTabWidget>("高级选择夹_功能页")->setCurrentIndex(3);
    const char* area[] = {"分组框1", "分组框2", "标签_日常任务_玄冥神殿",
                          "标签_日常任务_玄冥神殿3"};
    auto* alarmSwitch = control<QCheckBox>("选择框E");
    // The switch starts checked, so the first click turns it off and hides all four widgets, and
    // the second shows them again. isVisible needs the shown window from above.
    for (bool on : {false, true}) {
        alarmSwitch->click();
        EXPECT_EQ(alarmSwitch->isChecked(), on);
        for (const char* name : area) {
            EXPECT_EQ(control<QWidget>(name)->isVisible(), on) << name;
        }
    }
}

TEST_F(AlarmWidgetTest, CreditLineNamesTheChimesTitleLicenceAuthorAndSource) {
    QString credit = control<QLabel>("标签_日常任务_玄冥神殿3")->text();
    // Containment is checked so the label may hold other text around these parts.
    for (const char* part : {"《岚湖晨钟》", "CC-BY", "作者：岚湖股票监控", "来源：本软件自制"}) {
        EXPECT_TRUE(credit.contains(QString::fromUtf8(part))) << part;
    }
}

} // namespace
