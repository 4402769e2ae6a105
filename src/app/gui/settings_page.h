#pragma once

#include <QList>
#include <QWidget>

class AlarmControls;
class QCheckBox;
class QKeySequenceEdit;
class QSlider;
struct AlarmWidgets;

// The "功能设置" page: monitor-window options, the boss key, the alarm clock and feedback.
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPage(QWidget* parent = nullptr);

    QCheckBox* edgeHidingBox() const { return m_edgeHiding; }  // 选择框B
    QSlider* opacitySlider() const { return m_opacity; }       // 滑块条1
    QKeySequenceEdit* bossKeyBox() const { return m_bossKey; } // 热键框1
    AlarmControls* alarm() const { return m_alarm; }
    // Every check box of the page, for the settings file that may set them.
    QList<QCheckBox*> checkBoxes() const { return m_checkBoxes; }

signals:
    void feedbackRequested(); // "意见反馈"

private:
    void buildOptions();
    void buildAlarm();
    void buildNotices();

    QList<QCheckBox*> m_checkBoxes;
    QCheckBox* m_edgeHiding = nullptr;
    QSlider* m_opacity = nullptr;
    QKeySequenceEdit* m_bossKey = nullptr;
    AlarmControls* m_alarm = nullptr;
};
