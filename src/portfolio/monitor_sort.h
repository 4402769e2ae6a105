#pragma once

#include "platform/files.h"
#include "portfolio/own_file.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The order the monitor shows its holdings in, chosen by clicking a column header. Only the
// shown order changes: the holdings file keeps the user's own order.

// The monitor's columns: name, price, change, profit, today's profit. The name sorts as text
// (GBK order, which puts the common characters in pinyin order), the others as numbers.
inline constexpr int kSortableColumns = 5;
inline constexpr int kTextSortColumn = 0;

struct MonitorSort {
    int column = -1; // -1: the holdings' own order
    bool descending = false;
    bool operator==(const MonitorSort&) const = default;
};

// A first click sorts the name from A to Z and a number from the largest down; a second click
// on the same column reverses that; a third goes back to the holdings' own order.
MonitorSort afterHeaderClick(MonitorSort current, int column);

// The holding rows' indices in the order to show them (the total row is not among the rows:
// it stays last). Cells without a number ("--", empty) go last in either direction; equal
// cells keep the holdings' order. A column beyond a row's cells counts as empty.
std::vector<std::size_t> sortedRowOrder(const std::vector<std::vector<std::string>>& rows,
                                        MonitorSort sort);

// The monitor list's settings, "jklb.ini" in the program folder, GBK text, CR LF lines:
//   sort=none | sort=<column>,asc | sort=<column>,desc
//   dayprofit=0|1   (whether the "当日盈亏" column is shown)
struct MonitorListSettings {
    MonitorSort sort;
    bool dayProfitShown = true;
    bool operator==(const MonitorListSettings&) const = default;
};

std::string monitorListSettingsPath();
inline constexpr std::size_t kMonitorListFileLimit = 64u << 10;

std::string encodeMonitorListSettings(const MonitorListSettings& settings);

struct DecodedMonitorList {
    MonitorListSettings settings;
    std::size_t rowsRead = 0;
    bool damaged = false; // a line the program never writes, or a last line cut short
};
DecodedMonitorList decodeMonitorListSettings(std::string_view bytes);

struct MonitorListLoad {
    MonitorListSettings settings;
    OwnFileLoad file;
    std::size_t rowsRead = 0;
};
MonitorListLoad loadMonitorListSettings(const std::string& path = monitorListSettingsPath());
WriteResult saveMonitorListSettings(const MonitorListSettings& settings,
                                    const std::string& path = monitorListSettingsPath());

// What the user is told, once, after the settings file was found damaged.
std::optional<std::string> damagedMonitorListNotice(const MonitorListLoad& load);
