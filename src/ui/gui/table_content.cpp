/*
 * Copies a table widget's visible contents, as plain text, into a ListContent for export.
 */
#include "ui/gui/table_content.h"

#include <QTableWidget>

namespace {

std::string textOf(const QTableWidgetItem* item) {
    return item != nullptr ? item->text().toStdString() : std::string();
}

} // namespace

ListContent listContentOf(const QTableWidget& table) {
    ListContent content;
    // The indices of the shown columns are collected once, so every row's cells line up with
    // columnTitles in the same order.
    std::vector<int> shown;
    for (int c = 0; c < table.columnCount(); ++c) {
        if (!table.isColumnHidden(c)) {
            shown.push_back(c);
            content.columnTitles.push_back(textOf(table.horizontalHeaderItem(c)));
        }
    }
    for (int r = 0; r < table.rowCount(); ++r) {
        std::vector<std::string> cells;
        for (int c : shown) {
            // Only hidden columns are skipped; every row is copied, hidden or not.
            cells.push_back(textOf(table.item(r, c)));
        }
        content.rows.push_back(std::move(cells));
    }
    return content;
}
