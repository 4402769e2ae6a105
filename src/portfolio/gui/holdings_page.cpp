#include "portfolio/gui/holdings_page.h"

#include "portfolio/allowed_chars.h"
#include "portfolio/balloon_tips.h"
#include "portfolio/monitor_registry.h"
#include "ui/gui/design.h"
#include "ui/gui/focus_highlight.h"
#include "ui/gui/message_window.h"
#include "ui/gui/typed_char_filter.h"

#include <QFrame>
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

constexpr ColumnDesign kColumns[] = {{"股票代码", 250}, {"购买价格", 253}, {"股票数量", 253}};

struct EntryDesign {
    const char* label;
    const char* caption;
    const char* edit;
    const char* underline;
    int x;
    int editWidth;
};

constexpr EntryDesign kEntries[] = {
    {"标签1", "代码：", "编辑框1", "装饰框", 12, 120},
    {"标签2", "买入价：", "编辑框2", "装饰框1", 200, 90},
    {"标签3", "数量：", "编辑框3", "装饰框2", 356, 80},
};

struct ButtonDesign {
    const char* name;
    const char* caption;
    int x;
    HoldingsEdit edit;
};

constexpr ButtonDesign kEditorButtons[] = {
    {"超级按钮_配置管理_游戏控制_详情", "添加 ", 510, HoldingsEdit::Add},
    {"超级按钮_用户购卡3", "修改", 596, HoldingsEdit::Modify},
    {"超级按钮_用户购卡2", "删除", 682, HoldingsEdit::Delete},
};

QString cellText(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

HoldingsPage::HoldingsPage(QWidget* parent) : QWidget(parent) {
    setObjectName("自选管理");
    buildList();
    buildEditor();
    buildHints();
}

void HoldingsPage::buildList() {
    auto* list = addControl<QTableWidget>(this, "超级列表框1", onPage(15, 44, 776, 268), 0, 3);
    m_list = list;
    list->setFont(QFont(QStringLiteral("微软雅黑")));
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
    connect(list, &QTableWidget::itemSelectionChanged, this, &HoldingsPage::copyCurrentRowToBoxes);
}

void HoldingsPage::buildEditor() {
    auto* group = addControl<QGroupBox>(this, "分组框_游戏控制", onPage(16, 328, 776, 88),
                                        QStringLiteral("股票管理"));
    QLineEdit* edits[std::size(kEntries)] = {};
    for (std::size_t i = 0; i < std::size(kEntries); ++i) {
        const EntryDesign& entry = kEntries[i];
        auto* caption = addControl<QLabel>(group, entry.label, QRect(entry.x, 30, 60, 24),
                                           QString::fromUtf8(entry.caption));
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QRect editRect(entry.x + 62, 30, entry.editWidth, 24);
        edits[i] = addControl<QLineEdit>(group, entry.edit, editRect);
        edits[i]->setAccessibleName(QString::fromUtf8(entry.caption));
        auto* underline =
            addControl<QFrame>(group, entry.underline,
                               QRect(editRect.x(), editRect.bottom() + 1, editRect.width(), 2));
        underline->setStyleSheet(QStringLiteral("background-color: #0088FF;"));
        highlightWhileFocused(edits[i], caption, underline);
    }
    m_code = edits[0];
    m_price = edits[1];
    m_quantity = edits[2];
    filterTypedChars(m_code, allowedCodeChars, ClipboardUse::Filtered);
    filterTypedChars(m_price, allowedPriceChars);
    for (const ButtonDesign& design : kEditorButtons) {
        auto* button = addControl<QPushButton>(group, design.name, QRect(design.x, 27, 80, 30),
                                               QString::fromUtf8(design.caption));
        connect(button, &QPushButton::clicked, this,
                [this, edit = design.edit] { this->edit(edit); });
    }
    addControl<QLabel>(group, "标签_游戏控制_说明", QRect(12, 62, 700, 20),
                       QStringLiteral("提示：sh上证 sz深证 bj北证 hk港股  "
                                      "请核对“股票代码”及其“前缀所属交易所代码”是否正确，"
                                      "否则执行监控时将报错"))
        ->setStyleSheet(QStringLiteral("color: #808080;"));

    auto* start = addControl<QPushButton>(this, "超级按钮_配置管理_确定", onPage(675, 421, 115, 38),
                                          QStringLiteral("执行监控"));
    start->setMask(roundedRegion(start->size(), 5, 5));
    connect(start, &QPushButton::clicked, this, &HoldingsPage::startMonitoringRequested);
}

void HoldingsPage::buildHints() {
    struct Hint {
        const char* name;
        const char* text;
        std::string_view tip;
        QRect rect;
    };
    const Hint hints[] = {
        {"标签6", "详", inputFormatTip(), onPage(752, 386, 20, 24)},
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

void HoldingsPage::loadHoldings(const std::string& path) {
    m_path = path;
    HoldingsLoad load = m_store.load(path);
    showRows();
    if (std::optional<std::string> notice = damagedFileNotice(load, m_store.rows().size())) {
        showMessageWindow(QStringLiteral("提示"), QString::fromStdString(*notice),
                          QStringLiteral("确定"));
    }
}

WriteResult HoldingsPage::saveHoldings() {
    return m_path.empty() ? WriteResult{ENOENT} : m_store.save(m_path);
}

Holding HoldingsPage::boxTexts() const {
    return {m_code->text().toStdString(), m_price->text().toStdString(),
            m_quantity->text().toStdString()};
}

void HoldingsPage::edit(HoldingsEdit edit) {
    EditOutcome outcome = applyHoldingsEdit(m_store, edit, boxTexts(), monitorWindowExists());
    if (outcome.message) {
        showMessageWindow(QStringLiteral("提示"), QString::fromStdString(outcome.message->text),
                          QString::fromStdString(outcome.message->button));
    }
    if (!outcome.changed) {
        return;
    }
    showRows();
    if (edit == HoldingsEdit::Add) {
        m_list->scrollToBottom();
    }
    saveAfterEdit();
}

// Each change goes to disk at once: a crash, a kill or a logout must not take the edits of
// the run with it. A failed save is told once until a save succeeds again; the list keeps
// the change and the exit tries once more.
void HoldingsPage::saveAfterEdit() {
    WriteResult saved = saveHoldings();
    if (saved) {
        m_saveFailureTold = false;
        return;
    }
    if (m_saveFailureTold) {
        return;
    }
    m_saveFailureTold = true;
    showMessageWindow(
        QStringLiteral("提示"),
        QStringLiteral("自选股未能保存到：\r\n%1\r\n原因：%2\r\n\r\n"
                       "列表中的修改仍在，退出程序时会再保存一次。")
            .arg(QString::fromStdString(m_path), QString::fromStdString(saved.reason())),
        QStringLiteral("确定"));
}

void HoldingsPage::showRows() {
    m_showingRows = true;
    const std::vector<Holding>& rows = m_store.rows();
    m_list->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const Holding& holding = rows[static_cast<std::size_t>(row)];
        const std::string* cells[] = {&holding.code, &holding.buyPrice, &holding.quantity};
        for (int column = 0; column < 3; ++column) {
            m_list->setItem(row, column, new QTableWidgetItem(cellText(*cells[column])));
        }
    }
    if (m_store.currentRow() >= 0) {
        m_list->selectRow(m_store.currentRow());
    } else {
        m_list->clearSelection();
    }
    m_showingRows = false;
}

void HoldingsPage::copyCurrentRowToBoxes() {
    if (m_showingRows) {
        return;
    }
    QModelIndexList selected = m_list->selectionModel()->selectedRows();
    m_store.setCurrentRow(selected.isEmpty() ? -1 : selected.front().row());
    if (m_store.currentRow() < 0) {
        return;
    }
    const Holding& holding = m_store.rows()[static_cast<std::size_t>(m_store.currentRow())];
    m_code->setText(cellText(holding.code));
    m_price->setText(cellText(holding.buyPrice));
    m_quantity->setText(cellText(holding.quantity));
}
