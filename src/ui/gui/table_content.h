#pragma once

#include "ui/xls_export.h"

class QTableWidget;

// What a list shows, as it stands: its shown columns' header titles and cells' texts (empty
// for a cell without an item); a hidden column is left out.
ListContent listContentOf(const QTableWidget& table);
