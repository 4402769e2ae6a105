/*
 * A top-level window that lists the search history in a three-column table of number, code and
 * name. The table is filled from loadSearchHistory when the window is built, and filled again from
 * whatever history showHistory is given. A click on any cell copies that row's code (column 1) to
 * the clipboard and names the stock (column 2) in a message. The export button writes the table's
 * content to an .xls file in the export folder and then reports either where the file went or why
 * writing failed.
 */
#include "tools/gui/search_history_window.h"

#include "platform/folders.h"
#include "tools/search_history.h"
#include "ui/gui/design.h"
#include "ui/gui/message_window.h"
#include "ui/gui/table_content.h"
#include "ui/xls_export.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

struct ColumnDesign {
    const char* title;
    int width;
};

// The order of the columns is relied on: copyCodeOfRow reads column 1 as the code and column 2 as
// the name, and showHistory fills three cells per row.
constexpr ColumnDesign kColumns[] = {{"序号", 50}, {"代码", 125}, {"名称", 125}};

} // namespace

SearchHistoryWindow::SearchHistoryWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("SearchHistoryWindow");
    setWindowTitle(QStringLiteral("个股搜索全部记录"));
    setWindowIcon(QIcon(QStringLiteral(":/icon.svg")));
    setFixedSize(356, 420);
    addControl<QLabel>(this, "标签1", QRect(12, 10, 200, 24),
                       QStringLiteral("每行单击可复制股票代码"));
    auto* exportButton =
        addControl<QPushButton>(this, "超级按钮_配置管理_游戏控制_详情", QRect(236, 8, 108, 28),
                                QStringLiteral("导出xls表格"));
    connect(exportButton, &QPushButton::clicked, this, &SearchHistoryWindow::exportList);

    m_list = addControl<QTableWidget>(this, "超级列表框1", QRect(12, 44, 332, 364), 0, 3);
    m_list->setFont(QFont(QStringLiteral("黑体")));
    m_list->verticalHeader()->hide();
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int c = 0; c < 3; ++c) {
        m_list->setHorizontalHeaderItem(c,
                                        new QTableWidgetItem(QString::fromUtf8(kColumns[c].title)));
        m_list->setColumnWidth(c, kColumns[c].width);
    }
    connect(m_list, &QTableWidget::cellClicked, this, [this](int row, int) { copyCodeOfRow(row); });
    showHistory(loadSearchHistory());
}

void SearchHistoryWindow::showHistory(const SearchHistory& history) {
    const auto rows = history.listRows();
    // Setting the row count first drops rows beyond the new count and adds empty ones; every cell
    // then gets a new item, so each row from listRows must hold at least three strings.
    m_list->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < 3; ++c) {
            m_list->setItem(r, c, new QTableWidgetItem(QString::fromStdString(rows[r][c])));
        }
    }
}

void SearchHistoryWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SearchHistoryWindow::copyCodeOfRow(int row) {
    // A row outside the table gives nothing to copy.
    if (row < 0 || row >= m_list->rowCount()) {
        return;
    }
    QGuiApplication::clipboard()->setText(m_list->item(row, 1)->text());
    showMessageWindow(QStringLiteral("提示"),
                      m_list->item(row, 2)->text() + QStringLiteral("  代码已复制"),
                      QStringLiteral("确定"));
}

void SearchHistoryWindow::exportList() {
    ExportFolder folder = exportFolder();
    // The file name and the heading each call dateTimeText on their own, so the two times can
    // differ if the clock moves on between the calls.
    std::string path = folder.path + "岚湖股票搜索记录" + dateTimeText() + ".xls";
    WriteResult written = exportListAsXls(path, listContentOf(*m_list), true,
                                          "岚湖股票搜索记录 导出时间：" + dateTimeText());
    showMessageWindow(
        QStringLiteral("提示"),
        QString::fromStdString(written ? exportSavedText("xls表格文件", path, folder.isDesktop)
                                       : exportFailureText(path, written)),
        QStringLiteral("确定"));
}
