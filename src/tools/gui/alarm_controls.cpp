#include "tools/gui/alarm_controls.h"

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

std::string text(const QLineEdit* edit) {
    return edit->text().toStdString();
}

QTimer* addTimer(QObject* parent, const char* name) {
    auto* timer = new QTimer(parent);
    timer->setObjectName(QString::fromUtf8(name));
    return timer;
}

} // namespace

AlarmControls::AlarmControls(const AlarmWidgets& widgets, QObject* parent)
    : QObject(parent), m_widgets(widgets), m_clockTimer(addTimer(this, "闹钟时钟1")),
      m_checkTimer(addTimer(this, "闹钟时钟2")) {
    setObjectName("闹钟");
    connect(m_widgets.arm, &QPushButton::clicked, this, &AlarmControls::arm);
    connect(m_clockTimer, &QTimer::timeout, this, &AlarmControls::showClock);
    connect(m_checkTimer, &QTimer::timeout, this, &AlarmControls::checkAlarmTick);
    connect(m_widgets.enabled, &QCheckBox::toggled, this, &AlarmControls::showArea);
    for (const AlarmEntryBox* box : entryBoxes()) {
        box->edit->installEventFilter(this);
    }
}

std::array<const AlarmEntryBox*, 4> AlarmControls::entryBoxes() const {
    return {&m_widgets.hour, &m_widgets.minute, &m_widgets.second, &m_widgets.note};
}

AlarmEntry AlarmControls::entry() const {
    return {text(m_widgets.hour.edit), text(m_widgets.minute.edit), text(m_widgets.second.edit),
            text(m_widgets.note.edit)};
}

void AlarmControls::startClock() {
    showClock();
    m_clockTimer->start(kAlarmTickMs);
}

void AlarmControls::arm() {
    std::optional<AlarmSetting> setting = readAlarmSetting(entry());
    if (!setting) {
        refuseArming();
        return;
    }
    const AlarmEntry& shown = setting->shown;
    m_widgets.hour.edit->setText(QString::fromStdString(shown.hour));
    m_widgets.minute.edit->setText(QString::fromStdString(shown.minute));
    m_widgets.second.edit->setText(QString::fromStdString(shown.second));
    m_widgets.target->setText(QString::fromStdString(alarmTargetText(shown)));
    m_watch.arm(now());
    m_checkTimer->start(kAlarmTickMs);
    showTask(alarmTaskText(shown), true);
}

// A time no clock shows would leave an alarm that never rings: nothing is armed and the user
// is told which values the boxes take.
void AlarmControls::refuseArming() {
    m_checkTimer->stop();
    showTask(kNoAlarmTaskText, false);
    showMessageWindow(QStringLiteral("提示"), QString::fromUtf8(kAlarmTimeRefusal),
                      QStringLiteral("确定"));
}

void AlarmControls::showTask(const std::string& text, bool active) {
    m_widgets.task->setText(QString::fromStdString(text));
    m_widgets.task->setStyleSheet(active ? kActiveColour : kIdleColour);
}

void AlarmControls::showClock() {
    m_widgets.clock->setText(QString::fromStdString(clockTextNow()));
}

// The clock shown and the check are one reading of the clock, so they never disagree.
void AlarmControls::checkAlarmTick() {
    WallClock::time_point when = now();
    m_widgets.clock->setText(QString::fromStdString(clockText(localTime(when))));
    std::optional<AlarmSetting> setting = readAlarmSetting(entry());
    if (setting && m_watch.ringsAt(setting->secondOfDay, when)) {
        ring(setting->shown);
    }
}

void AlarmControls::ring(const AlarmEntry& shown) {
    // Stopped before the message opens, so one arming rings once however long it stays open.
    m_checkTimer->stop();
    showTask(alarmRungTaskText(m_widgets.task->text().toStdString()), false);
    m_clockTimer->start(kAlarmTickMs);
    m_reminderOpen = true;
    startMusic();
    showMessageWindow(QStringLiteral("注意"), QString::fromStdString(alarmReminderText(shown.note)),
                      QStringLiteral("确定"));
    m_reminderOpen = false;
    m_music.reset();
}

// A missing or unplayable sound only makes the reminder silent. Music that is ready only after
// the reminder closed is stopped as it arrives.
void AlarmControls::startMusic() {
    m_soundJobs.run<SoundLoopStart>(
        [path = alarmSoundPath()](std::stop_token) { return startSoundLoop(path); },
        [this](SoundLoopStart started) {
            if (m_reminderOpen) {
                m_music = std::move(started.loop);
            }
        });
}

void AlarmControls::showArea(bool visible) {
    for (QWidget* widget : std::as_const(m_widgets.area)) {
        widget->setVisible(visible);
    }
}

bool AlarmControls::eventFilter(QObject* watched, QEvent* event) {
    bool focusIn = event->type() == QEvent::FocusIn;
    if (focusIn || event->type() == QEvent::FocusOut) {
        for (const AlarmEntryBox* box : entryBoxes()) {
            if (watched == box->edit) {
                box->caption->setStyleSheet(focusIn ? kActiveColour : kIdleColour);
                box->mark->setVisible(focusIn);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
