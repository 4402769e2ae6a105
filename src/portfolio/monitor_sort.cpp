/*
 * Turns header clicks into a sort state, orders the monitor's rows by it, and reads and writes
 * that state, with the day-profit switch, as CR LF lines. Each row's cell becomes one key, GBK
 * bytes for the name column or an optional number for the rest, and the rows are stably sorted
 * with numberless cells last. The settings file goes through the shared own-file loading, so a
 * refused line counts as damage and defaults stand where nothing was taken.
 */
#include "portfolio/monitor_sort.h"

#include "market/numbers.h"
#include "platform/charset.h"
#include "platform/folders.h"

#include <algorithm>
#include <charconv>
#include <variant>

namespace {

// A cell as it sorts: GBK text for the name, a number or nothing for the others.
using SortKey = std::variant<std::string, std::optional<double>>;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The number in a cell, after any arrow ("↑1.25%" reads 1.25, "↓-0.80%" reads -0.8);
// nothing when the cell has none ("--", "").
std::optional<double> cellNumber(std::string_view cell) {
    std::size_t start = 0;
    // UTF-8 arrow bytes are all 0x80 or above, so skipping them leaves the number: in "↑1.25%" it
    // starts at byte 3.
    while (start < cell.size() && static_cast<unsigned char>(cell[start]) >= 0x80) {
        ++start;
    }
    std::string_view rest = cell.substr(start);
    std::size_t digit = !rest.empty() && (rest.front() == '-' || rest.front() == '+') ? 1 : 0;
    // A sign must be followed by a digit: "--" has '-' at index 1 and "" has nothing, so both give
    // no number.
    if (digit >= rest.size() || !isDigit(rest[digit])) {
        return std::nullopt;
    }
    return toDouble(rest);
}

SortKey keyOf(const std::vector<std::string>& row, int column) {
    std::string_view cell =
        column < static_cast<int>(row.size()) ? std::string_view(row[column]) : std::string_view();
    if (column == kTextSortColumn) {
        // Converted so that the byte-wise comparison below follows GBK order rather than UTF-8
        // order.
        return utf8ToGbk(cell);
    }
    return cellNumber(cell);
}

bool isMissing(const SortKey& key) {
    const auto* number = std::get_if<std::optional<double>>(&key);
    return number != nullptr && !number->has_value();
}

// a before b in ascending order; only called with two present keys of one kind.
bool lessThan(const SortKey& a, const SortKey& b) {
    if (const auto* text = std::get_if<std::string>(&a)) {
        const std::string& other = std::get<std::string>(b);
        return std::lexicographical_compare(
            text->begin(), text->end(), other.begin(), other.end(), [](char x, char y) {
                // Compared unsigned, so GBK bytes of 0x80 and up sort after ASCII instead of as
                // negative chars.
                return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
            });
    }
    return *std::get<std::optional<double>>(a) < *std::get<std::optional<double>>(b);
}

constexpr std::string_view kSortKey = "sort=";
constexpr std::string_view kDayProfitKey = "dayprofit=";
constexpr std::string_view kNone = "none";
constexpr std::string_view kAscending = ",asc";
constexpr std::string_view kDescending = ",desc";
constexpr std::string_view kLineEnd = "\r\n";

std::optional<MonitorSort> sortValue(std::string_view value) {
    if (value == kNone) {
        return MonitorSort{};
    }
    // The suffix picks the direction and the rest must be only the column's digits: "3,desc" gives
    // column 3 descending, while "5,asc", "+1,asc" and "1 ,asc" are refused.
    bool descending = value.ends_with(kDescending);
    if (!descending && !value.ends_with(kAscending)) {
        return std::nullopt;
    }
    std::string_view digits =
        value.substr(0, value.size() - (descending ? kDescending : kAscending).size());
    int column = -1;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), column);
    if (ec != std::errc() || end != digits.data() + digits.size() || column < 0 ||
        column >= kSortableColumns) {
        return std::nullopt;
    }
    return MonitorSort{column, descending};
}

// Takes one line into the settings; false when it is not one the file holds.
bool takeLine(std::string_view line, MonitorListSettings& settings) {
    if (line.starts_with(kSortKey)) {
        std::optional<MonitorSort> sort = sortValue(line.substr(kSortKey.size()));
        // A refused sort value leaves the earlier setting and marks the file damaged; a later
        // valid line overrides an earlier one.
        if (sort) {
            settings.sort = *sort;
        }
        return sort.has_value();
    }
    // Only these two exact lines are accepted, so "dayprofit=2" or a trailing blank counts as
    // damage.
    if (line == "dayprofit=0" || line == "dayprofit=1") {
        settings.dayProfitShown = line.back() == '1';
        return true;
    }
    return false;
}

} // namespace

MonitorSort afterHeaderClick(MonitorSort current, int column) {
    // Traced for the change column 2: none, then {2, desc}, then {2, asc}, then none; the name
    // column 0 starts ascending. A click on another column starts over at that column's first
    // direction.
    bool firstDescending = column != kTextSortColumn;
    if (current.column != column) {
        return {column, firstDescending};
    }
    if (current.descending == firstDescending) {
        return {column, !firstDescending};
    }
    return {};
}

std::vector<std::size_t> sortedRowOrder(const std::vector<std::vector<std::string>>& rows,
                                        MonitorSort sort) {
    std::vector<std::size_t> order(rows.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    if (sort.column < 0) {
        return order;
    }
    // Keys are built once per row, so the GBK conversion and number parsing are not repeated for
    // every comparison.
    std::vector<SortKey> keys;
    keys.reserve(rows.size());
    for (const std::vector<std::string>& row : rows) {
        keys.push_back(keyOf(row, sort.column));
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        bool missingA = isMissing(keys[a]);
        bool missingB = isMissing(keys[b]);
        // A missing cell never comes before a present one in either direction, and two missing
        // cells compare equal, so the stable sort keeps their holdings order.
        if (missingA || missingB) {
            return !missingA && missingB;
        }
        // Descending swaps the arguments instead of negating, so equal keys still compare false
        // and keep their order.
        return sort.descending ? lessThan(keys[b], keys[a]) : lessThan(keys[a], keys[b]);
    });
    return order;
}

std::string monitorListSettingsPath() {
    return programFile("jklb.ini");
}

std::string encodeMonitorListSettings(const MonitorListSettings& settings) {
    // Column 3 descending with the day profit hidden encodes as "sort=3,desc\r\ndayprofit=0\r\n".
    std::string sort = settings.sort.column < 0
                           ? std::string(kNone)
                           : std::to_string(settings.sort.column) +
                                 std::string(settings.sort.descending ? kDescending : kAscending);
    return std::string(kSortKey) + sort + std::string(kLineEnd) + std::string(kDayProfitKey) +
           (settings.dayProfitShown ? "1" : "0") + std::string(kLineEnd);
}

DecodedMonitorList decodeMonitorListSettings(std::string_view bytes) {
    DecodedMonitorList decoded;
    OwnLinesRead read = readOwnLines(
        bytes, [&](std::string_view line) { return takeLine(line, decoded.settings); });
    decoded.rowsRead = read.taken;
    decoded.damaged = read.damaged;
    return decoded;
}

MonitorListLoad loadMonitorListSettings(const std::string& path) {
    MonitorListLoad load;
    // When the file is missing the decoder never runs, so the defaults and zero rows stay; the
    // decoder's return tells loadOwnFile whether to keep a damaged copy.
    load.file = loadOwnFile(
        path,
        [&](std::string_view bytes) {
            DecodedMonitorList decoded = decodeMonitorListSettings(bytes);
            load.settings = decoded.settings;
            load.rowsRead = decoded.rowsRead;
            return decoded.damaged;
        },
        kMonitorListFileLimit);
    return load;
}

WriteResult saveMonitorListSettings(const MonitorListSettings& settings, const std::string& path) {
    return writeFileAtomic(path, encodeMonitorListSettings(settings));
}

std::optional<std::string> damagedMonitorListNotice(const MonitorListLoad& load) {
    return damagedFileNotice("监控列表设置文件 jklb.ini", load.file, load.rowsRead);
}
