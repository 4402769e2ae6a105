#pragma once

#include "ui/xls_export.h"

class QTableWidget;

// What a list shows, as it stands: its header titles and every cell's text (empty for a cell
// without an item).
ListContent listContentOf(const QTableWidget& table);
