#include "tools/gui/alarm_controls.h"

#include "platform/sound.h"
#include "tools/alarm.h"
#include "ui/gui/message_window.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// The colour the page uses for "this is active": the focused box's caption and the armed task.
const QString kActiveColour = QStringLiteral("color: rgb(0, 136, 255);");
const QString kIdleColour = QStringLiteral("color: rgb(0, 0, 0);");

// A focused box shows its caption in the active colour and the line under it.
struct FocusMark {
    const char* edit;
    const char* caption;
    const char* frame;
};

constexpr FocusMark kFocusMarks[] = {
    {"编辑框6", "透明标签2", "装饰框4"},
    {"编辑框5", "透明标签3", "装饰框5"},
    {"编辑框4", "透明标签4", "装饰框6"},
    {"编辑框7", "透明标签6", "装饰框7"},
};

// What the alarm switch shows and hides.
constexpr const char* kAlarmArea[] = {"分组框1", "分组框2", "标签_日常任务_玄冥神殿",
                                      "标签_日常任务_玄冥神殿3"};

template <typename T> T* named(const QWidget* page, const char* name) {
    return page->findChild<T*>(QString::fromUtf8(name));
}

std::string text(const QLineEdit* edit) {
    return edit->text().toStdString();
}

} // namespace

AlarmControls::AlarmControls(QWidget* page)
    : QObject(page), m_page(page), m_clockLabel(named<QLabel>(page, "透明标签1")),
      m_hour(named<QLineEdit>(page, "编辑框6")), m_minute(named<QLineEdit>(page, "编辑框5")),
      m_second(named<QLineEdit>(page, "编辑框4")), m_note(named<QLineEdit>(page, "编辑框7")),
      m_clockTimer(named<QTimer>(page, "闹钟时钟1")),
      m_checkTimer(named<QTimer>(page, "闹钟时钟2")) {
    setObjectName("闹钟");
    connect(named<QPushButton>(page, "超级按钮_用户购卡1"), &QPushButton::clicked, this,
            &AlarmControls::arm);
    connect(m_clockTimer, &QTimer::timeout, this, &AlarmControls::showClock);
    connect(m_checkTimer, &QTimer::timeout, this, &AlarmControls::checkAlarmTick);
    connect(named<QCheckBox>(page, "选择框E"), &QCheckBox::toggled, this, &AlarmControls::showArea);
    for (const FocusMark& mark : kFocusMarks) {
        named<QLineEdit>(page, mark.edit)->installEventFilter(this);
    }
}

AlarmEntry AlarmControls::entry() const {
    return {text(m_hour), text(m_minute), text(m_second), text(m_note)};
}

void AlarmControls::startClock() {
    showClock();
    m_clockTimer->start(kAlarmTickMs);
}

void AlarmControls::arm() {
    AlarmEntry armed = entry();
    named<QLabel>(m_page, "透明标签5")->setText(QString::fromStdString(alarmTargetText(armed)));
    m_checkTimer->start(kAlarmTickMs);
    auto* task = named<QLabel>(m_page, "标签_日常任务_玄冥神殿");
    task->setText(QString::fromStdString(alarmTaskText(armed)));
    task->setStyleSheet(kActiveColour);
}

void AlarmControls::showClock() {
    m_clockLabel->setText(QString::fromStdString(clockTextNow()));
}

void AlarmControls::checkAlarmTick() {
    AlarmEntry current = entry();
    AlarmCheck check = checkAlarm(current);
    m_clockLabel->setText(QString::fromStdString(check.clockText));
    if (check.rings) {
        ring(current.note);
    }
}

void AlarmControls::ring(const std::string& note) {
    // Stopped before the message opens, so one arming rings once however long it stays open.
    m_checkTimer->stop();
    // A missing or unplayable sound only makes the reminder silent.
    SoundLoopStart music = startSoundLoop(alarmSoundPath());
    m_clockTimer->start(kAlarmTickMs);
    showMessageWindow(QStringLiteral("注意"), QString::fromStdString(alarmReminderText(note)),
                      QStringLiteral("确定"));
}

void AlarmControls::showArea(bool visible) {
    for (const char* name : kAlarmArea) {
        named<QWidget>(m_page, name)->setVisible(visible);
    }
}

bool AlarmControls::eventFilter(QObject* watched, QEvent* event) {
    bool focusIn = event->type() == QEvent::FocusIn;
    if (focusIn || event->type() == QEvent::FocusOut) {
        for (const FocusMark& mark : kFocusMarks) {
            if (watched->objectName() == QString::fromUtf8(mark.edit)) {
                named<QLabel>(m_page, mark.caption)
                    ->setStyleSheet(focusIn ? kActiveColour : kIdleColour);
                named<QWidget>(m_page, mark.frame)->setVisible(focusIn);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void startAlarmClock(QWidget& settingsPage) {
    if (auto* alarm = settingsPage.findChild<AlarmControls*>(QStringLiteral("闹钟"))) {
        alarm->startClock();
    }
}
