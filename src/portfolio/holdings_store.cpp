#include "portfolio/holdings_store.h"

#include "platform/charset.h"
#include "platform/files.h"

#include <array>

namespace {

enum RecordKind : unsigned char { kItem = 0x00, kSubItem = 0x01 };

// Both record kinds carry 17 bytes before their text: the kind, the image index -1, and
// fixed bytes (the item's last four are its item value, always 0 here).
constexpr std::string_view kItemHead("\x00\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x00\x00\x00\x00"
                                     "\x00\x00\x00\x00",
                                     17);
constexpr std::string_view kSubItemHead("\x01\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x00\x00\x00\x00"
                                        "\x00\x00\x00\x00",
                                        17);
constexpr std::size_t kHeadSize = 17;
constexpr std::string_view kTextEnd("\x00\x00", 2);
constexpr std::size_t kColumns = 3;

// A cell as the file holds it: GBK, ending before any NUL (the text is zero-terminated in
// the file) and cut on a character boundary.
std::string fileCell(const std::string& utf8) {
    std::string gbk = utf8ToGbk(utf8.substr(0, utf8.find('\0')));
    return std::string(gbkPrefix(gbk, kHoldingCellLimit));
}

void appendRecord(std::string& out, std::string_view head, const std::string& text) {
    out.append(head);
    out.append(fileCell(text));
    out.append(kTextEnd);
}

struct Record {
    unsigned char kind = 0;
    std::string_view text;
    std::size_t next = 0;
};

// One whole record at pos, or nothing when the bytes there are not one.
std::optional<Record> readRecord(std::string_view bytes, std::size_t pos) {
    auto kind = static_cast<unsigned char>(bytes[pos]);
    if ((kind != kItem && kind != kSubItem) || bytes.size() - pos < kHeadSize) {
        return std::nullopt;
    }
    std::size_t textStart = pos + kHeadSize;
    std::size_t end = bytes.find('\0', textStart);
    if (end == std::string_view::npos || end + 1 >= bytes.size() || bytes[end + 1] != '\0') {
        return std::nullopt;
    }
    return Record{kind, bytes.substr(textStart, end - textStart), end + 2};
}

Holding toHolding(const std::array<std::string, kColumns>& cells) {
    return {cells[0], cells[1], cells[2]};
}

} // namespace

std::string encodeHoldingsFile(const std::vector<Holding>& rows) {
    std::string out;
    for (const Holding& row : rows) {
        appendRecord(out, kItemHead, row.code);
        appendRecord(out, kSubItemHead, row.buyPrice);
        appendRecord(out, kSubItemHead, row.quantity);
    }
    return out;
}

DecodedHoldings decodeHoldingsFile(std::string_view bytes) {
    DecodedHoldings decoded;
    std::array<std::string, kColumns> cells;
    std::size_t filled = 0; // cells of the open row; 0 while no row is open
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::optional<Record> record = readRecord(bytes, pos);
        if (!record) {
            // Without a whole record there is no telling where the next one starts. The row
            // being read is kept only when it already has all its cells.
            decoded.damaged = true;
            if (filled == kColumns) {
                decoded.rows.push_back(toHolding(cells));
            }
            return decoded;
        }
        pos = record->next;
        if (record->kind == kItem) {
            if (filled > 0) {
                decoded.rows.push_back(toHolding(cells));
            }
            cells = {gbkToUtf8(record->text), {}, {}};
            filled = 1;
        } else if (filled == 0 || filled == kColumns) {
            decoded.damaged = true; // a sub-item with no row to go to: skipped
        } else {
            cells[filled++] = gbkToUtf8(record->text);
        }
    }
    if (filled > 0) {
        decoded.rows.push_back(toHolding(cells));
    }
    return decoded;
}

HoldingsLoad HoldingsStore::load(const std::string& path) {
    m_rows.clear();
    m_current = -1;
    return loadOwnFile(
        path,
        [this](std::string_view bytes) {
            DecodedHoldings decoded = decodeHoldingsFile(bytes);
            m_rows = std::move(decoded.rows);
            return decoded.damaged;
        },
        kHoldingsFileLimit);
}

WriteResult HoldingsStore::save(const std::string& path) const {
    return writeFileAtomic(path, encodeHoldingsFile(m_rows));
}

void HoldingsStore::setCurrentRow(int row) {
    m_current = row >= 0 && row < static_cast<int>(m_rows.size()) ? row : -1;
}

void HoldingsStore::add(Holding holding) {
    m_rows.push_back(std::move(holding));
    m_current = static_cast<int>(m_rows.size()) - 1;
}

bool HoldingsStore::modifyCurrent(Holding holding) {
    if (m_current < 0) {
        return false;
    }
    m_rows[static_cast<std::size_t>(m_current)] = std::move(holding);
    return true;
}

bool HoldingsStore::removeCurrent() {
    if (m_current < 0) {
        return false;
    }
    m_rows.erase(m_rows.begin() + m_current);
    m_current = -1;
    return true;
}

std::optional<std::string> damagedFileNotice(const HoldingsLoad& load, std::size_t rowsRead) {
    return damagedFileNotice("自选股文件 1.ini", load, rowsRead);
}
