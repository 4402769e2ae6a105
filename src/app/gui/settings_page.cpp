/*
 * Builds the settings page from two constant tables: kOptions describes the check boxes and their
 * hint labels, and kAlarmEntries describes the alarm's hour, minute, second and note boxes. The
 * constructor runs buildOptions, buildAlarm and buildNotices in that order. buildAlarm takes the
 * alarm switch out of m_checkBoxes by index, so buildOptions must fill that list first. The
 * alarm's widgets are gathered into an AlarmWidgets value and handed to an AlarmControls whose
 * parent is the page. A click on the feedback button is passed on as the page's feedbackRequested
 * signal.
 */
#include "app/gui/settings_page.h"

#include "tools/gui/alarm_controls.h"
#include "ui/gui/design.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

namespace {

// Each row describes one check box, in the order the boxes are made. A null hintLabel means the
// box has no hint. A hintHeight above 24 places the hint beside the hot-key box on two lines.
struct OptionDesign {
    const char* box;
    const char* caption;
    const char* hintLabel;
    const char* hint;
    bool enabled;
    int hintHeight = 24;
};

// A to D are fixed on (the page says so); only the alarm switch can be changed.
constexpr OptionDesign kOptions[] = {
    {"选择框A", "小窗监控", "标签_日常任务_支线任务", "--化身桌面小窗口进行盯盘监控", false},
    {"选择框B", "小窗贴边隐藏", "标签_日常任务_环线任务", "--屏幕上、左、右三边贴边隐藏。", false},
    {"选择框C", "调整小窗透明度", nullptr, nullptr, false},
    {"选择框D", "老板键", "标签_日常任务_支线任务1", "--功能暂不完善，不可关闭，无记忆功能", false,
     36},
    {"选择框E", "闹钟提示", "标签_日常任务_镇魔古洞", "--退出软件后无效。", true},
};

// The options the program reads: B hides the monitor at the screen edges, E shows the alarm.
constexpr int kEdgeHidingOption = 1;
// Both indexes are positions in kOptions, so reordering that table changes which boxes they pick.
constexpr int kAlarmOption = 4;

// box is a member pointer that selects which AlarmEntryBox of AlarmWidgets a row fills. rect
// places the entry box, and the caption is laid out captionWidth wide to its left.
struct AlarmEntryDesign {
    AlarmEntryBox AlarmWidgets::*box;
    const char* caption;
    const char* captionText;
    int captionWidth;
    const char* edit;
    const char* mark;
    QRect rect;
};

const AlarmEntryDesign kAlarmEntries[] = {
    {&AlarmWidgets::hour, "透明标签2", "小时：", 44, "编辑框6", "装饰框4", QRect(60, 52, 40, 24)},
    {&AlarmWidgets::minute, "透明标签3", "分钟：", 44, "编辑框5", "装饰框5",
     QRect(160, 52, 40, 24)},
    {&AlarmWidgets::second, "透明标签4", "秒：", 44, "编辑框4", "装饰框6", QRect(250, 52, 40, 24)},
    {&AlarmWidgets::note, "透明标签6", "提醒事项(选填)：", 110, "编辑框7", "装饰框7",
     QRect(130, 86, 190, 24)},
};

// The key-sequence box has no hint of its own for when it is empty; its inner entry box has.
void setEmptyBoxHint(QKeySequenceEdit* box, const QString& hint) {
    // Only direct children are searched, and every QLineEdit among them gets the hint. If there
    // are none, nothing changes.
    for (QObject* child : box->children()) {
        if (auto* entry = qobject_cast<QLineEdit*>(child)) {
            entry->setPlaceholderText(hint);
        }
    }
}

} // namespace

SettingsPage::SettingsPage(QWidget* parent) : QWidget(parent) {
    setObjectName("功能设置");
    buildOptions();
    buildAlarm();
    buildNotices();
}

void SettingsPage::buildOptions() {
    // Only the y of onPage's rectangle is used. Each row then adds 34, so 选择框E sits 4×34=136 below
    // the first row.
    int y = onPage(0, 50, 0, 0).y();
    int bossKeyY = onPage(0, 152, 0, 0).y();
    for (const OptionDesign& option : kOptions) {
        auto* box = addControl<QCheckBox>(this, option.box, QRect(20, y, 130, 24),
                                          QString::fromUtf8(option.caption));
        // Every box starts checked, but only a row with enabled set to true can be unchecked by
        // the user, which here is 选择框E.
        box->setChecked(true);
        box->setEnabled(option.enabled);
        m_checkBoxes << box;
        if (option.hintLabel != nullptr) {
            // 选择框D's hint sits next to the hot-key box, on two lines.
            bool twoLines = option.hintHeight > 24;
            // For 选择框D (hintHeight 36), the hint goes at x 268, 6 pixels above the hot-key box,
            // 150×36 and word-wrapped.
            QRect place = twoLines ? QRect(268, bossKeyY - 6, 150, option.hintHeight)
                                   : QRect(150, y, 250, option.hintHeight);
            auto* hint =
                addControl<QLabel>(this, option.hintLabel, place, QString::fromUtf8(option.hint));
            hint->setStyleSheet(QStringLiteral("color: #808080;"));
            hint->setWordWrap(twoLines);
        }
        y += 34;
    }
    // Index 1 is the second row, 选择框B.
    m_edgeHiding = m_checkBoxes.at(kEdgeHidingOption);
    m_opacity = addControl<QSlider>(this, "滑块条1", QRect(150, onPage(0, 118, 0, 0).y(), 230, 24),
                                    Qt::Horizontal);
    // The range runs from 1 to 255 and starts at 200.
    m_opacity->setRange(1, 255);
    m_opacity->setValue(200);
    m_opacity->setAccessibleName(QStringLiteral("小窗透明度"));
    m_bossKey = addControl<QKeySequenceEdit>(this, "热键框1", QRect(150, bossKeyY, 110, 24));
    m_bossKey->setAccessibleName(QStringLiteral("老板键"));
    // Ctrl+Alt+F<n> switches consoles on Linux, so the boss key comes with Ctrl+Shift.
    m_bossKey->setKeySequence(QKeySequence(QStringLiteral("Ctrl+Shift+F1")));
    setEmptyBoxHint(m_bossKey, QStringLiteral("按下组合键"));
    // This 2-pixel-wide label sits at x 262, just past the hot-key box, which spans x 150 to 260.
    addControl<QLabel>(this, "标签1551", QRect(262, bossKeyY, 2, 24));
}

void SettingsPage::buildAlarm() {
    auto* clockGroup = addControl<QGroupBox>(this, "分组框1", onPage(430, 40, 350, 70),
                                             QStringLiteral("本机系统时间："));
    AlarmWidgets alarm;
    QLabel* clock = alarm.clock = addControl<QLabel>(
        clockGroup, "透明标签1", QRect(20, 22, 310, 40), QStringLiteral("11：11：11"));
    QFont clockFont = clock->font();
    clockFont.setPixelSize(28);
    clockFont.setBold(true);
    clock->setFont(clockFont);
    clock->setAlignment(Qt::AlignCenter);

    auto* alarmGroup = addControl<QGroupBox>(this, "分组框2", onPage(430, 120, 350, 160),
                                             QStringLiteral("设置提醒时间"));
    alarm.target = addControl<QLabel>(alarmGroup, "透明标签5", QRect(20, 22, 100, 24),
                                      QStringLiteral("00:00:00"));
    for (const AlarmEntryDesign& entry : kAlarmEntries) {
        QRect edit = entry.rect;
        // The member pointer picks a different AlarmEntryBox for each table row, so the loop fills
        // hour, minute, second and note in turn.
        AlarmEntryBox& box = alarm.*entry.box;
        // The caption ends where the entry box starts: for the hour box that is x 60−44=16, 44
        // wide.
        box.caption = addControl<QLabel>(
            alarmGroup, entry.caption,
            QRect(edit.x() - entry.captionWidth, edit.y(), entry.captionWidth, 24),
            QString::fromUtf8(entry.captionText));
        box.caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box.edit = addControl<QLineEdit>(alarmGroup, entry.edit, edit);
        box.edit->setAccessibleName(QString::fromUtf8(entry.captionText));
        // The mark is a 2-pixel strip directly under the entry box, as wide as it. It starts
        // hidden.
        box.mark = addControl<QFrame>(alarmGroup, entry.mark,
                                      QRect(edit.x(), edit.bottom() + 1, edit.width(), 2));
        box.mark->setStyleSheet(QStringLiteral("background-color: #0088FF;"));
        box.mark->hide();
    }
    alarm.arm = addControl<QPushButton>(alarmGroup, "超级按钮_用户购卡1", QRect(250, 120, 80, 28),
                                        QStringLiteral("执行"));
    alarm.task = addControl<QLabel>(this, "标签_日常任务_玄冥神殿", onPage(430, 288, 350, 40),
                                    QStringLiteral("当前提醒任务：无"));
    alarm.task->setWordWrap(true);
    auto* credit =
        addControl<QLabel>(this, "标签_日常任务_玄冥神殿3", onPage(430, 330, 350, 36),
                           QStringLiteral("提醒音乐：《岚湖晨钟》  作者：岚湖股票监控\n"
                                          "许可：CC-BY 4.0  来源：本软件自制（SoX 合成钟声）"));
    // This is 选择框E at index 4, which buildOptions has already created.
    alarm.enabled = m_checkBoxes.at(kAlarmOption);
    alarm.area = {clockGroup, alarmGroup, alarm.task, credit};
    // The collected widgets are handed over in one step. The page is the parent, so the page's end
    // also ends the controls.
    m_alarm = new AlarmControls(alarm, this);
}

void SettingsPage::buildNotices() {
    auto* notice = addControl<QLabel>(
        this, "标签_日常任务_支线任务2", onPage(20, 380, 400, 40),
        QStringLiteral(
            "▲因软件编写暂不完善，为避免崩溃，部分功能暂时无法手动控制开闭，默认全为开启。"
            "将在下一版本修复。"));
    notice->setWordWrap(true);
    notice->setStyleSheet(QStringLiteral("color: #E0457B;"));
    auto* feedback = addControl<QPushButton>(this, "超级按钮_配置管理_游戏控制_详情2",
                                             onPage(680, 420, 100, 30), QStringLiteral("意见反馈"));
    // The button's click is forwarded unchanged as the page's own signal.
    connect(feedback, &QPushButton::clicked, this, &SettingsPage::feedbackRequested);
}
