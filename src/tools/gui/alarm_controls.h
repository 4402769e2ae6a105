#pragma once

#include "platform/gui/background_jobs.h"
#include "platform/sound.h"
#include "tools/alarm.h"

#include <QList>
#include <QObject>
#include <array>
#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QWidget;

// One entry box of the alarm area with the caption that turns active and the line that shows
// under it while the box has the focus.
struct AlarmEntryBox {
    QLineEdit* edit = nullptr;
    QLabel* caption = nullptr;
    QWidget* mark = nullptr;
};

// The controls of the alarm area, as the page that builds them hands them over.
struct AlarmWidgets {
    QLabel* clock = nullptr;  // the live clock
    QLabel* target = nullptr; // the armed time
    QLabel* task = nullptr;   // "当前提醒任务："
    AlarmEntryBox hour, minute, second, note;
    QPushButton* arm = nullptr;
    QCheckBox* enabled = nullptr; // the switch that shows and hides the area
    QList<QWidget*> area;         // what the switch shows and hides
};

// The alarm area's behaviour: arming, the live clock, the check that rings the alarm, the focus
// marks of the four boxes and the switch that hides the area. It owns its two timers.
class AlarmControls : public QObject {
    Q_OBJECT
public:
    AlarmControls(const AlarmWidgets& widgets, QObject* parent);

    // The live clock runs from the first time the page is shown (and after an alarm rang).
    void startClock();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void arm();
    void refuseArming();
    void showClock();
    void checkAlarmTick();
    void ring(const AlarmEntry& shown);
    void startMusic();
    void showTask(const std::string& text, bool active);
    void showArea(bool visible);
    AlarmEntry entry() const;
    std::array<const AlarmEntryBox*, 4> entryBoxes() const;

    AlarmWidgets m_widgets;
    QTimer* m_clockTimer;
    QTimer* m_checkTimer;
    AlarmWatch m_watch;
    // Loading the sound library and opening the device can take seconds; they happen here so
    // the reminder shows at once. The music plays while the reminder is open.
    BackgroundJobs m_soundJobs;
    std::unique_ptr<SoundLoop> m_music;
    bool m_reminderOpen = false;
};
