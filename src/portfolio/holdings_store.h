#pragma once

#include "platform/files.h"
#include "portfolio/own_file.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One holding as the user typed it. All three are UTF-8 text; numbers are read out of them
// only where a computation needs one.
struct Holding {
    std::string code;     // exchange prefix plus the stock number, "sh601988"
    std::string buyPrice; // "5.2"
    std::string quantity; // "1000"

    bool operator==(const Holding&) const = default;
};

// The longest cell text the holdings file keeps, in GBK bytes.
inline constexpr std::size_t kHoldingCellLimit = 259;

// The bytes of "1.ini" for these rows: per row an item record carrying the code and two
// sub-item records for price and quantity, each cell cut to kHoldingCellLimit GBK bytes.
std::string encodeHoldingsFile(const std::vector<Holding>& rows);

struct DecodedHoldings {
    std::vector<Holding> rows;
    // The bytes held something this program never writes: a record cut short, a text
    // without its two zero bytes, an unknown record kind, a sub-item with no row or beyond
    // the last column. Whole rows before a broken record are kept; a row it leaves without
    // all its cells is not.
    bool damaged = false;
};

DecodedHoldings decodeHoldingsFile(std::string_view bytes);

// damaged: see DecodedHoldings::damaged.
using HoldingsLoad = OwnFileLoad;

// The longest holdings file read: about eighty thousand rows of the longest cells.
inline constexpr std::size_t kHoldingsFileLimit = 64u << 20;

// The ordered holdings with the current (selected) row, -1 when none is selected.
class HoldingsStore {
public:
    // Replaces the rows by those of the file; a missing file leaves the store empty. A damaged
    // file still gives every whole row it holds, and its bytes are first copied beside it
    // (see loadOwnFile) so the next save cannot overwrite them unseen.
    HoldingsLoad load(const std::string& path);

    // Writes every row in the file format, replacing the file in one step.
    WriteResult save(const std::string& path) const;

    const std::vector<Holding>& rows() const { return m_rows; }
    int currentRow() const { return m_current; }
    // Out-of-range rows select nothing.
    void setCurrentRow(int row);

    // Appends at the end and makes the new row the current one.
    void add(Holding holding);
    // Overwrite or remove the current row; false when no row is current.
    bool modifyCurrent(Holding holding);
    bool removeCurrent();

private:
    std::vector<Holding> m_rows;
    int m_current = -1;
};

// What the user is told, once, after a load found the file damaged; nothing otherwise.
std::optional<std::string> damagedFileNotice(const HoldingsLoad& load, std::size_t rowsRead);
