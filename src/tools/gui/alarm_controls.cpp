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
    AlarmEntry armed = entry();
    m_widgets.target->setText(QString::fromStdString(alarmTargetText(armed)));
    m_checkTimer->start(kAlarmTickMs);
    m_widgets.task->setText(QString::fromStdString(alarmTaskText(armed)));
    m_widgets.task->setStyleSheet(kActiveColour);
}

void AlarmControls::showClock() {
    m_widgets.clock->setText(QString::fromStdString(clockTextNow()));
}

void AlarmControls::checkAlarmTick() {
    AlarmEntry current = entry();
    AlarmCheck check = checkAlarm(current);
    m_widgets.clock->setText(QString::fromStdString(check.clockText));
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
