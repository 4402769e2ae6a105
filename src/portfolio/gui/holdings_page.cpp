/*
 * The holdings page shows the HoldingsStore rows in a three-column list, with an editor group for
 * code, price and quantity, hover hints, and a context menu for per-stock price alerts.
 * loadHoldings reads the holdings and the jgtx.ini file beside them. Each edit goes through
 * applyHoldingsEdit; the alerts then follow the changed codes, the list is redrawn and both files
 * are saved at once. Selecting a row copies it into the boxes; m_showingRows keeps the redraw's
 * own selection changes from feeding back.
 */
#include "portfolio/gui/holdings_page.h"

#include "portfolio/allowed_chars.h"
#include "portfolio/balloon_tips.h"
#include "portfolio/gui/alert_dialog.h"
#include "portfolio/monitor_registry.h"
#include "ui/gui/design.h"
#include "ui/gui/focus_highlight.h"
#include "ui/gui/link_label.h"
#include "ui/gui/message_window.h"
#include "ui/gui/typed_char_filter.h"

#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

namespace {

struct ColumnDesign {
    const char* header;
    int width;
};

// Widths are in pixels, and the array's order is the column order used by buildList's loop over
// columns 0 to 2.
constexpr ColumnDesign kColumns[] = {{"股票代码", 250}, {"购买价格", 253}, {"股票数量", 253}};

struct EntryDesign {
    const char* label;
    const char* caption;
    const char* edit;
    const char* underline;
    int x;
    int editWidth;
};

// Each caption is 60 px wide at x and its box starts 62 px further right: the code box spans
// 74–194, the price box 262–352 and the quantity box 418–498, before the buttons at 510, 596 and
// 682.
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

// QString::fromStdString reads the bytes as UTF-8.
QString cellText(const std::string& text) {
    return QString::fromStdString(text);
}

// The rules of a stock as its mark's tip says them.
QString ruleText(const AlertRule& rule) {
    QStringList parts;
    if (!rule.atOrAbove.empty()) {
        parts << QStringLiteral("价格 ≥ ") + cellText(rule.atOrAbove);
    }
    if (!rule.atOrBelow.empty()) {
        parts << QStringLiteral("价格 ≤ ") + cellText(rule.atOrBelow);
    }
    if (!rule.changeBeyond.empty()) {
        parts << QStringLiteral("涨跌幅 ≥ ±") + cellText(rule.changeBeyond) + QStringLiteral("%");
    }
    return QStringLiteral("价格提醒：") + parts.join(QStringLiteral("；"));
}

// The mark a holding with alert rules carries after its code.
constexpr const char* kAlertMark = "  【提醒】";

// Only '/' counts as a separator: "/home/u/data/zxg.ini" gives "/home/u/data/jgtx.ini", while a
// path without a slash gives a bare "jgtx.ini", relative to the working directory.
std::string alertsPathBeside(const std::string& holdingsPath) {
    std::size_t slash = holdingsPath.rfind('/');
    return (slash == std::string::npos ? std::string() : holdingsPath.substr(0, slash + 1)) +
           "jgtx.ini";
}

} // namespace

HoldingsPage::HoldingsPage(QWidget* parent) : QWidget(parent) {
    setObjectName("自选管理");
    // buildList sets m_list before buildListMenu attaches the menu to it; the list has no rows
    // until showRows, so no selection reaches copyCurrentRowToBoxes before buildEditor has made
    // the boxes.
    buildList();
    buildEditor();
    buildHints();
}

void HoldingsPage::buildList() {
    auto* list = addControl<QTableWidget>(this, "超级列表框1", onPage(15, 44, 776, 268), 0, 3);
    m_list = list;
    list->setFont(QFont(QStringLiteral("微软雅黑")));
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With single whole-row selection, selectedRows() holds at most one row. No cell is edited in
    // place: every change goes through the boxes and buttons.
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
    buildListMenu();
}

void HoldingsPage::buildListMenu() {
    auto* menu = new QMenu(this);
    QAction* setRule = menu->addAction(QStringLiteral("设置价格提醒…"));
    connect(setRule, &QAction::triggered, this, &HoldingsPage::openAlertDialog);
    QAction* removeRule = menu->addAction(QStringLiteral("删除价格提醒"));
    connect(removeRule, &QAction::triggered, this, [this] { setCurrentRule({}); });
    menu->addSeparator();
    QAction* pause = menu->addAction(QStringLiteral("暂停全部提醒"));
    pause->setCheckable(true);
    // triggered passes the item's new checked state, which becomes the setting.
    connect(pause, &QAction::triggered, this, &HoldingsPage::setAlertsPaused);
    QAction* sound = menu->addAction(QStringLiteral("提醒时响铃"));
    sound->setCheckable(true);
    connect(sound, &QAction::triggered, this, &HoldingsPage::setAlertSound);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu's state is rebuilt each time it opens, from the current row and the saved settings.
    // The click position is in viewport coordinates, hence the mapping through the viewport.
    connect(m_list, &QWidget::customContextMenuRequested, this, [=, this](QPoint at) {
        int row = m_store.currentRow();
        bool hasRule =
            row >= 0 && m_alerts.ruleFor(m_store.rows()[static_cast<std::size_t>(row)].code);
        setRule->setEnabled(row >= 0);
        removeRule->setEnabled(hasRule);
        pause->setChecked(m_alerts.settings().paused);
        sound->setChecked(m_alerts.settings().sound);
        menu->popup(m_list->viewport()->mapToGlobal(at));
    });
}

// The dialog is opened without blocking, so the callback captures the code by value: the rule goes
// to the stock that was current when the dialog opened, even if the selection moves.
void HoldingsPage::openAlertDialog() {
    int row = m_store.currentRow();
    if (row < 0) {
        return;
    }
    const std::string& code = m_store.rows()[static_cast<std::size_t>(row)].code;
    const AlertRule* current = m_alerts.ruleFor(code);
    auto* dialog = new AlertDialog(
        code, current ? *current : AlertRule{},
        [this, code](const AlertRule& rule) {
            m_alerts.setRule(code, rule);
            saveAlerts();
            showRows();
        },
        this);
    dialog->open();
}

void HoldingsPage::setCurrentRule(const AlertRule& rule) {
    int row = m_store.currentRow();
    if (row < 0) {
        return;
    }
    m_alerts.setRule(m_store.rows()[static_cast<std::size_t>(row)].code, rule);
    saveAlerts();
    showRows();
}

// Pausing and sound change no row mark, so the list is not redrawn; only the file is rewritten.
void HoldingsPage::setAlertsPaused(bool paused) {
    m_alerts.setPaused(paused);
    saveAlerts();
}

void HoldingsPage::setAlertSound(bool sound) {
    m_alerts.setSound(sound);
    saveAlerts();
}

// Passes the quotes to the alert set, which decides which rules fire; the caller acts on the
// firings.
std::vector<AlertFiring> HoldingsPage::observeQuotes(const std::vector<AlertQuote>& quotes) {
    return m_alerts.observe(quotes);
}

// The rules go to disk at once, as the holdings do; a failure is told each time, since a rule
// the user just set would otherwise be lost unseen.
void HoldingsPage::saveAlerts() {
    // The path stays empty until loadHoldings runs, so nothing is written before a holdings file
    // is known.
    if (m_alertsPath.empty()) {
        return;
    }
    // The global qualifier reaches the free function; unqualified, the name would find this
    // member.
    WriteResult saved = ::saveAlerts(m_alertsPath, m_alerts);
    if (!saved) {
        showMessageWindow(QStringLiteral("提示"),
                          QStringLiteral("价格提醒未能保存到：\r\n%1\r\n原因：%2")
                              .arg(cellText(m_alertsPath), cellText(saved.reason())),
                          QStringLiteral("确定"));
    }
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
        // QRect::bottom() is the box's last pixel row, so the 2 px underline starts right beneath
        // the box.
        auto* underline =
            addControl<QFrame>(group, entry.underline,
                               QRect(editRect.x(), editRect.bottom() + 1, editRect.width(), 2));
        underline->setStyleSheet(QStringLiteral("background-color: #0088FF;"));
        highlightWhileFocused(edits[i], caption, underline);
    }
    m_code = edits[0];
    m_price = edits[1];
    m_quantity = edits[2];
    // Only the code box asks for filtered clipboard use; the price box keeps the filter's default.
    filterTypedChars(m_code, allowedCodeChars, ClipboardUse::Filtered);
    filterTypedChars(m_price, allowedPriceChars);
    for (const ButtonDesign& design : kEditorButtons) {
        auto* button = addControl<QPushButton>(group, design.name, QRect(design.x, 27, 80, 30),
                                               QString::fromUtf8(design.caption));
        // The edit kind is copied into the lambda, so each button keeps its own action. this-> is
        // needed because the capture named edit hides the member function.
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
    // The mask takes the button's size at this point to clip its corners with radius 5.
    start->setMask(roundedRegion(start->size(), 5, 5));
    // The page starts nothing itself; it only forwards the request.
    connect(start, &QPushButton::clicked, this, &HoldingsPage::startMonitoringRequested);
}

void HoldingsPage::buildHints() {
    struct Hint {
        const char* name;
        const char* text;
        std::string_view tip;
        QRect rect;
    };
    // The tips are views of string literals, so they stay valid for the loop below.
    const Hint hints[] = {
        {"标签6", "详", inputFormatTip(), onPage(752, 386, 20, 24)},
        {"标签_日常任务_支线任务4", "查看示例", exampleTip(), onPage(20, 430, 70, 24)},
        {"标签_日常任务_支线任务3", "无法监控？", troubleshootingTip(), onPage(100, 430, 80, 24)},
    };
    for (const Hint& hint : hints) {
        auto* label = addControl<QLabel>(this, hint.name, hint.rect, QString::fromUtf8(hint.text));
        showAsLink(label, QColor(0x00, 0x88, 0xFF));
        label->setToolTip(QString::fromStdString(balloonTipToHtml(hint.tip)));
    }
}

// The rows are shown once, after both the holdings and their alerts are loaded, so the alert marks
// appear on the first drawing. Any damage notices follow: first the holdings file, then the alerts
// file.
void HoldingsPage::loadHoldings(const std::string& path) {
    m_path = path;
    HoldingsLoad load = m_store.load(path);
    m_alertsPath = alertsPathBeside(path);
    AlertsLoad alertsLoad = loadAlerts(m_alertsPath, m_alerts);
    showRows();
    for (const std::optional<std::string>& notice :
         {damagedFileNotice(load, m_store.rows().size()), damagedAlertsNotice(alertsLoad)}) {
        if (notice) {
            showMessageWindow(QStringLiteral("提示"), QString::fromStdString(*notice),
                              QStringLiteral("确定"));
        }
    }
}

WriteResult HoldingsPage::saveHoldings() {
    // Before any load there is no path, and saving reports ENOENT.
    return m_path.empty() ? WriteResult{ENOENT} : m_store.save(m_path);
}

Holding HoldingsPage::boxTexts() const {
    return {m_code->text().toStdString(), m_price->text().toStdString(),
            m_quantity->text().toStdString()};
}

void HoldingsPage::edit(HoldingsEdit edit) {
    // The old code is read before the edit, because a Modify may replace the code at this row.
    int row = m_store.currentRow();
    std::optional<std::string> oldCode;
    if (row >= 0) {
        oldCode = m_store.rows()[static_cast<std::size_t>(row)].code;
    }
    EditOutcome outcome = applyHoldingsEdit(m_store, edit, boxTexts(), monitorWindowExists());
    // The message comes even when nothing changed, so refusals are shown too.
    if (outcome.message) {
        showMessageWindow(QStringLiteral("提示"), QString::fromStdString(outcome.message->text),
                          QString::fromStdString(outcome.message->button));
    }
    if (!outcome.changed) {
        return;
    }
    std::optional<std::pair<std::string, std::string>> renamed;
    // For a Modify, the new code is read at the same row index. For example, changing "sz000858"
    // to "sh600519" passes the pair ("sz000858", "sh600519"), so the rules move with the stock.
    if (edit == HoldingsEdit::Modify && oldCode) {
        renamed = std::pair{*oldCode, m_store.rows()[static_cast<std::size_t>(row)].code};
    }
    // followHoldings returns true only when it changed the rules, and only then is the alerts file
    // rewritten.
    if (m_alerts.followHoldings(renamed, m_store.rows())) {
        saveAlerts();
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
    // Resizing, reselecting or clearing the list all raise selection signals; the flag stops
    // copyCurrentRowToBoxes from overwriting the boxes and the store's current row during the
    // rebuild.
    m_showingRows = true;
    const std::vector<Holding>& rows = m_store.rows();
    m_list->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const Holding& holding = rows[static_cast<std::size_t>(row)];
        const std::string* cells[] = {&holding.code, &holding.buyPrice, &holding.quantity};
        for (int column = 0; column < 3; ++column) {
            m_list->setItem(row, column, new QTableWidgetItem(cellText(*cells[column])));
        }
        if (const AlertRule* rule = m_alerts.ruleFor(holding.code)) {
            QTableWidgetItem* code = m_list->item(row, 0);
            // The mark goes only into the displayed text, as in "sz000858  【提醒】"; the store keeps
            // the bare code.
            code->setText(code->text() + QString::fromUtf8(kAlertMark));
            code->setToolTip(ruleText(*rule));
        }
    }
    // The selection is restored from the store's current row, not from the list's earlier state.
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
    // An empty selection sets the current row to -1 and leaves whatever the boxes hold.
    m_store.setCurrentRow(selected.isEmpty() ? -1 : selected.front().row());
    if (m_store.currentRow() < 0) {
        return;
    }
    const Holding& holding = m_store.rows()[static_cast<std::size_t>(m_store.currentRow())];
    m_code->setText(cellText(holding.code));
    m_price->setText(cellText(holding.buyPrice));
    m_quantity->setText(cellText(holding.quantity));
}
