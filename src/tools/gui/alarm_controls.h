#pragma once

#include <QObject>
#include <string>

class QLabel;
class QLineEdit;
class QTimer;
class QWidget;
struct AlarmEntry;

// The alarm area of the "功能设置" page. The page builds the controls; this finds them by
// their design names and gives them their behaviour: arming, the live clock, the check that
// rings the alarm, the focus marks of the four boxes and the switch that hides the area.
class AlarmControls : public QObject {
    Q_OBJECT
public:
    explicit AlarmControls(QWidget* page);

    // The live clock runs from the first time the page is shown (and after an alarm rang).
    void startClock();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void arm();
    void showClock();
    void checkAlarmTick();
    void ring(const std::string& note);
    void showArea(bool visible);
    AlarmEntry entry() const;

    QWidget* m_page;
    QLabel* m_clockLabel;
    QLineEdit* m_hour;
    QLineEdit* m_minute;
    QLineEdit* m_second;
    QLineEdit* m_note;
    QTimer* m_clockTimer;
    QTimer* m_checkTimer;
};

// Starts the live clock of the alarm area on the given settings page, if it has one.
void startAlarmClock(QWidget& settingsPage);
