#pragma once

#include <QWidget>

// The "功能设置" page: monitor-window options, the boss key, the alarm clock and feedback.
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPage(QWidget* parent = nullptr);

private:
    void buildOptions();
    void buildAlarm();
    void buildNotices();
};
