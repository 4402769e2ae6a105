/*
 * Builds the widgets of the holdings page at fixed positions and keeps no state of its own. It
 * makes a read-only table, a group box holding three captioned line edits and three edit buttons,
 * a rounded start button, and three underlined hint labels whose tooltips hold HTML. Design tables
 * inside the file supply names, captions and coordinates, and loops walk them. The constructor
 * runs the list, editor and hint steps in that order.
 */
#include "portfolio/holdings_page.h"

#include "app/balloon_tips.h"
#include "ui/design.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

struct ColumnDesign {
    const char* header;
    int width;
};

// buildList reads entries 0 to 2 by index, so this table must keep at least three entries. The
// widths add up to 756, which fits inside the 776-wide table.
constexpr ColumnDesign kColumns[] = {{"股票代码", 250}, {"购买价格", 253}, {"股票数量", 253}};

struct EntryDesign {
    const char* label;
    const char* caption;
    const char* edit;
    int x;
    int editWidth;
};

// Each caption label sits at x and is 60 wide, and its edit starts 62 pixels further right, both
// at y 30 in the group. For example, the price edit spans 274 to 374, which keeps it clear of the
// quantity label at 380.
constexpr EntryDesign kEntries[] = {
    {"标签1", "代码：", "编辑框1", 8, 120},
    {"标签2", "买入价：", "编辑框2", 212, 100},
    {"标签3", "数量：", "编辑框3", 380, 80},
};

struct ButtonDesign {
    const char* name;
    const char* caption;
    int x;
};

// Each button is 76 wide and the buttons are spaced 80 apart from 532, so the last one ends at
// 768, inside the 776-wide group.
constexpr ButtonDesign kEditorButtons[] = {
    {"超级按钮_配置管理_游戏控制_详情", "添加 ", 532},
    {"超级按钮_用户购卡3", "修改", 612},
    {"超级按钮_用户购卡2", "删除", 692},
};

} // namespace

HoldingsPage::HoldingsPage(QWidget* parent) : QWidget(parent) {
    setObjectName("自选管理");
    buildList();
    buildEditor();
    buildHints();
}

void HoldingsPage::buildList() {
    auto* list = addControl<QTableWidget>(this, "超级列表框1", onPage(15, 44, 776, 268), 0, 3);
    list->setFont(QFont(QStringLiteral("微软雅黑")));
    // Whole-row, single selection together with no edit triggers keeps the table for display and
    // choosing only.
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->verticalHeader()->hide();
    list->setShowGrid(false);
    for (int column = 0; column < 3; ++column) {
        auto* header = new QTableWidgetItem(QString::fromUtf8(kColumns[column].header));
        header->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        list->setHorizontalHeaderItem(column, header);
        list->setColumnWidth(column, kColumns[column].width);
    }
}

void HoldingsPage::buildEditor() {
    auto* group = addControl<QGroupBox>(this, "分组框_游戏控制", onPage(16, 328, 776, 88),
                                        QStringLiteral("股票管理"));
    for (const EntryDesign& entry : kEntries) {
        addControl<QLabel>(group, entry.label, QRect(entry.x, 30, 60, 24),
                           QString::fromUtf8(entry.caption))
            ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* edit = addControl<QLineEdit>(group, entry.edit,
                                           QRect(entry.x + 62, 30, entry.editWidth, 24));
        // The edit has no visible text of its own, so it takes its caption as its accessible name.
        edit->setAccessibleName(QString::fromUtf8(entry.caption));
    }
    for (const ButtonDesign& button : kEditorButtons) {
        addControl<QPushButton>(group, button.name, QRect(button.x, 27, 76, 30),
                                QString::fromUtf8(button.caption));
    }
    addControl<QLabel>(group, "标签_游戏控制_说明", QRect(12, 62, 700, 20),
                       QStringLiteral("提示：sh上证 sz深证 bj北证 hk港股  "
                                      "请核对“股票代码”及其“前缀所属交易所代码”是否正确，"
                                      "否则执行监控时将报错"))
        ->setStyleSheet(QStringLiteral("color: #808080;"));

    auto* start = addControl<QPushButton>(this, "超级按钮_配置管理_确定", onPage(675, 421, 115, 38),
                                          QStringLiteral("执行监控"));
    // The mask is computed from the button's size at this moment, so it has to follow the
    // geometry; a later resize would keep the old corners.
    start->setMask(roundedRegion(start->size(), 5, 5));
}

void HoldingsPage::buildHints() {
    struct Hint {
        const char* name;
        const char* text;
        std::string_view tip;
        QRect rect;
    };
    // The first hint is placed at 16 + 194 and 358, which is the group's page origin (16, 328)
    // plus the in-group point (194, 30), 4 pixels right of the code edit that ends at 190.
    const Hint hints[] = {
        {"标签6", "详", inputFormatTip(), onPage(16 + 194, 358, 16, 24)},
        {"标签_日常任务_支线任务4", "查看示例", exampleTip(), onPage(20, 430, 70, 24)},
        {"标签_日常任务_支线任务3", "无法监控？", troubleshootingTip(), onPage(100, 430, 80, 24)},
    };
    for (const Hint& hint : hints) {
        auto* label = addControl<QLabel>(this, hint.name, hint.rect, QString::fromUtf8(hint.text));
        label->setStyleSheet(QStringLiteral("color: #0088FF; text-decoration: underline;"));
        label->setCursor(Qt::PointingHandCursor);
        label->setToolTip(QString::fromStdString(balloonTipToHtml(hint.tip)));
    }
}
