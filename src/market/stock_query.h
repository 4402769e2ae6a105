#pragma once

#include "market/quote.h"
#include "market/quote_urls.h"
#include "ui/rgb.h"

#include <chrono>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

// What one look-up on the query page shows, worked out away from the widgets: the headline
// from the Tencent quote, the detail grid from the Sina quote, the entry for the search
// history and the chart picture.

struct StockHeadline {
    std::string nameText;   // name, two blanks, bare code
    std::string priceText;  // the price as received, with "↑" or "↓" when it moved
    std::string changeText; // "change（percent%）"
    Rgb colour;             // of both the price and the change text
};

StockHeadline stockHeadline(const Quote& tencent);

struct DetailRow {
    std::string label;
    std::string value;
    std::optional<Rgb> valueColour; // none: the grid's own text colour
    std::optional<Rgb> background;  // of both cells; none: the grid's own
};

// The eleven labels of the detail grid, in row order.
std::vector<std::string> detailLabels();

// The eleven rows of the detail grid.
std::vector<DetailRow> detailRows(const Quote& sina);

// The grid when Sina gives no detail for the code: the labels, no values, and a line in the
// first row that says so, so nothing of an earlier stock stays under the new headline.
std::vector<DetailRow> missingDetailRows();

struct HistoryEntry {
    std::string code; // the key the Tencent reply echoes
    std::string name;
};

struct StockQueryResult {
    StockHeadline headline;
    std::vector<DetailRow> rows; // missingDetailRows() when Sina gave no quote
    // None when the reply carries no key to remember the stock by.
    std::optional<HistoryEntry> historyEntry;
    // None when no chart kind was asked for; empty bytes when the download failed.
    std::optional<std::string> chartBytes;
};

// The addresses of one look-up. They depend on the environment, so they are taken on the
// thread that starts the look-up and not on the one that runs it.
struct StockQueryUrls {
    std::string tencent;
    std::string sina;
    std::optional<std::string> chart; // none when no chart kind is selected
};

StockQueryUrls stockQueryUrls(std::string_view code, std::optional<ChartKind> chart);

// A look-up takes no longer than one request's time-out in all, however slowly a server sends.
inline constexpr std::chrono::seconds kQueryTimeLimit{30};

// The requests of one look-up, in order: the Tencent quote, the Sina quote with its referer,
// then the chart, all within kQueryTimeLimit (a chart not in by then is none). Synchronous, so
// it belongs off the user-interface thread. Nothing when Tencent gives no quote for the code
// (unknown code, wrong exchange prefix, service down); nothing further is then asked. A Tencent
// quote without a Sina one still makes a result.
std::optional<StockQueryResult> fetchStockQuery(const StockQueryUrls& urls,
                                                std::stop_token stop = {});
