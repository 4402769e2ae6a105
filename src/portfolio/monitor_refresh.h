#pragma once

#include "portfolio/holdings_store.h"
#include "portfolio/market_hours.h"
#include "portfolio/price_alerts.h"
#include "ui/rgb.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One refresh of the monitor window, apart from the window: which replies it asks for, and
// what the list, the title and the index line show once the replies are in.

struct CellColours {
    Rgb text;
    Rgb background;
    bool operator==(const CellColours&) const = default;
};

// The list's own colours: teal text on white.
inline constexpr CellColours kListDefaultColours{0x008080, 0xFFFFFF};

// Colours by (row, column) position. Entries outlive the rows: the list is rebuilt at every
// refresh and each cell takes the colours its position had last.
class CellColourMap {
public:
    void setCellColour(int row, int column, CellColours colours);
    // The entry of the cell, or the list's own colours when it has none.
    CellColours coloursAt(int row, int column) const;

private:
    std::map<std::pair<int, int>, CellColours> m_entries;
};

struct CellColourEntry {
    int row;
    int column;
    CellColours colours;
    bool operator==(const CellColourEntry&) const = default;
};

// Name, price, change, profit and today's profit ("当日盈亏").
inline constexpr int kMonitorColumns = 5;
inline constexpr int kProfitColumn = 3;
inline constexpr int kDayProfitColumn = 4;
using MonitorRow = std::array<std::string, kMonitorColumns>;

struct IndexLine {
    std::string text;
    bool rising; // shown in red
    bool operator==(const IndexLine&) const = default;
};

// What a refresh shows: every holding's row in holdings order, then the total row.
struct MonitorRefresh {
    std::vector<MonitorRow> rows;
    std::vector<CellColourEntry> colours; // in the order they are set
    std::optional<std::string> title;     // nothing: the title stays as it is
    std::optional<IndexLine> indexLine;   // nothing: the index line stays as it is
    // Every holding that got a quote, in holdings order, for the price alerts and the market
    // hours (the quotes' own date and time).
    std::vector<AlertQuote> quotes;
    std::vector<QuoteStamp> stamps;
    bool operator==(const MonitorRefresh&) const = default;
};

// The replies of one refresh, raw GBK bytes; an empty one failed or never came. The quotes are
// in holdings order, each the entry of its code from a reply to several codes or the whole
// reply to its code alone. The line shows the last index reply that gives a quote; the design
// asked for the index after every holding's quote, a refresh now asks once, so there is one.
struct RefreshReplies {
    std::vector<std::string> quotes;
    std::vector<std::string> indexes;
};

// What one refresh asks, worked out before the requests start: every distinct code of the
// holdings and the index, in Tencent requests of at most kCodesPerRequest codes each. A code
// the list form cannot carry as typed (anything but small letters and digits: an upper-case
// prefix, a blank, a comma) is asked alone, as it always was.
struct RefreshRequest {
    std::vector<std::string> holdingCodes;         // one per holding, in holdings order
    std::vector<std::vector<std::string>> batches; // the codes of each request
};

inline constexpr std::size_t kCodesPerRequest = 50;

RefreshRequest refreshRequestFor(const std::vector<Holding>& holdings);

// At most this many requests of one refresh are in flight at once, each on its own connection.
inline constexpr std::size_t kRefreshConnections = 6;

// A refresh takes no longer than one request's time-out in all, however slowly a server sends
// and however many requests wait their turn.
inline constexpr std::chrono::seconds kRefreshTimeLimit{10};

// Asks every request, up to kRefreshConnections at a time, and blocks for all of them, at most
// kRefreshTimeLimit. Each reply is split by its keys; a code the service sent no entry for (it
// does not know it) gets an empty reply and keeps its placeholder row. A request that failed
// or came back cut (fewer whole entries than codes) has its unanswered codes asked again one
// by one, so one bad code or one cut reply cannot blank the others. Once a stop is requested or
// the time is up the requests under way give up and no further one starts; the codes not yet
// answered get empty replies.
RefreshReplies fetchRefreshReplies(const RefreshRequest& request, std::stop_token stop = {});

// The profit or loss of a position after the fixed 10 yuan and one thousandth of its current
// market value, in the widths users' figures were always computed in.
float profitOf(std::string_view price, std::string_view buyPrice, std::string_view quantity);

// The profit cell of the total row: the shown profit texts summed in row order.
std::string totalProfitText(const std::vector<std::string>& profitTexts);

MonitorRefresh buildMonitorRefresh(const std::vector<Holding>& holdings,
                                   const RefreshReplies& replies);
