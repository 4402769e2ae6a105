#include "market/stock_query.h"

#include "market/http_fetch.h"
#include "market/http_request.h"
#include "market/numbers.h"
#include "market/request_rules.h"

#include <array>

namespace {

constexpr Rgb kRise = rgbOf(255, 0, 0);

struct TrendLook {
    const char* arrow;
    Rgb colour;
};

// Indexed by Trend: Up, Down, Flat.
constexpr std::array<TrendLook, 3> kHeadlineLooks = {{
    {"↑", kRise},
    {"↓", rgbOf(0, 128, 0)},
    {"", rgbOf(96, 96, 96)},
}};

constexpr std::array<Rgb, 3> kGridComparisonColours = {kRise, rgbOf(0, 164, 151), rgbOf(0, 0, 0)};

constexpr Rgb kPriceRowBackground = rgbOf(208, 175, 76);

constexpr std::string_view kMissingDetailText = "暂无明细行情";

// The labels are kept as the one text they were designed as: the eighth has no colon and the
// last ends in a line break, and both are shown that way.
constexpr std::string_view kLabelText =
    "股票名字：|当前价格：|今日最高价：|今日最低价：|今日开盘价：|昨日收盘价：|竞买价（买一）："
    "|竞卖价（卖一）|成交量：|成交额：|数据刷新时间：\r\n";

enum class Shown {
    AsSent,        // the text as received
    Price,         // two decimals of the 32-bit value
    ComparedPrice, // the same, coloured against the current price
    Volume,
    Amount,
    DateTime,
};

struct RowDesign {
    std::string Quote::*field;
    Shown shown;
    std::optional<Rgb> background;
};

const std::array<RowDesign, 11> kRows = {{
    {&Quote::name, Shown::AsSent, std::nullopt},
    {&Quote::price, Shown::Price, kPriceRowBackground},
    {&Quote::high, Shown::ComparedPrice, std::nullopt},
    {&Quote::low, Shown::ComparedPrice, std::nullopt},
    {&Quote::open, Shown::ComparedPrice, std::nullopt},
    {&Quote::previousClose, Shown::ComparedPrice, std::nullopt},
    {&Quote::bid, Shown::ComparedPrice, std::nullopt},
    {&Quote::ask, Shown::ComparedPrice, std::nullopt},
    {&Quote::volumeShares, Shown::Volume, std::nullopt},
    {&Quote::amountYuan, Shown::Amount, std::nullopt},
    {&Quote::date, Shown::DateTime, std::nullopt},
}};

std::size_t trendIndex(Trend trend) {
    return static_cast<std::size_t>(trend);
}

std::string valueText(const Quote& quote, const RowDesign& row) {
    const std::string& text = quote.*row.field;
    switch (row.shown) {
    case Shown::Price:
    case Shown::ComparedPrice:
        return priceDisplay(text);
    case Shown::Volume:
        return volumeDisplay(text);
    case Shown::Amount:
        return amountDisplay(text);
    case Shown::DateTime:
        return quote.date + "  " + quote.time;
    case Shown::AsSent:
        break;
    }
    return text;
}

// Prices are compared as 64-bit values even though they are shown from 32-bit ones.
std::optional<Rgb> valueColour(const Quote& quote, const RowDesign& row) {
    if (row.shown != Shown::ComparedPrice) {
        return std::nullopt;
    }
    Trend trend = trendOf(toDouble(quote.*row.field) - toDouble(quote.price));
    return kGridComparisonColours[trendIndex(trend)];
}

// The reply is parsed from its bytes: a decoded text would be decoded a second time. A reply
// the request reports as failed is no reply, whatever part of it arrived: a body cut inside
// a number still splits into enough fields and would show a wrong price.
std::string tencentReplyBytes(const std::string& url, std::stop_token stop,
                              std::chrono::steady_clock::time_point deadline) {
    std::string status;
    std::string bytes;
    httpRequest(url,
                {.statusOut = &status, .bodyBytesOut = &bytes, .stop = stop, .deadline = deadline});
    return isHttpErrorText(status) ? std::string() : bytes;
}

} // namespace

StockHeadline stockHeadline(const Quote& tencent) {
    const TrendLook& look = kHeadlineLooks[trendIndex(trendOf(toSingle(tencent.change)))];
    return StockHeadline{
        .nameText = tencent.name + "  " + tencent.symbol,
        .priceText = tencent.price + look.arrow,
        .changeText = changeHeadline(tencent),
        .colour = look.colour,
    };
}

std::vector<std::string> detailLabels() {
    std::vector<std::string> labels;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = kLabelText.find('|', start);
        labels.emplace_back(kLabelText.substr(start, end - start));
        if (end == std::string_view::npos) {
            return labels;
        }
        start = end + 1;
    }
}

std::vector<DetailRow> detailRows(const Quote& sina) {
    std::vector<std::string> labels = detailLabels();
    std::vector<DetailRow> rows;
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        rows.push_back(DetailRow{
            .label = labels[i],
            .value = valueText(sina, kRows[i]),
            .valueColour = valueColour(sina, kRows[i]),
            .background = kRows[i].background,
        });
    }
    return rows;
}

std::vector<DetailRow> missingDetailRows() {
    std::vector<DetailRow> rows;
    for (std::string& label : detailLabels()) {
        rows.push_back(DetailRow{.label = std::move(label),
                                 .value = {},
                                 .valueColour = std::nullopt,
                                 .background = std::nullopt});
    }
    rows.front().value = kMissingDetailText;
    return rows;
}

StockQueryUrls stockQueryUrls(std::string_view code, std::optional<ChartKind> chart) {
    return StockQueryUrls{
        .tencent = tencentQuoteUrl(code),
        .sina = sinaQuoteUrl(code),
        .chart = chart ? std::optional(chartImageUrl(*chart, code)) : std::nullopt,
    };
}

std::optional<StockQueryResult> fetchStockQuery(const StockQueryUrls& urls, std::stop_token stop) {
    auto deadline = std::chrono::steady_clock::now() + kQueryTimeLimit;
    std::optional<Quote> tencent =
        parseTencentReply(tencentReplyBytes(urls.tencent, stop, deadline));
    if (!tencent) {
        return std::nullopt;
    }
    std::optional<Quote> sina = parseSinaReply(
        httpFetch(urls.sina, {.headers = sinaRefererHeader(), .stop = stop, .deadline = deadline}));
    StockQueryResult result{
        .headline = stockHeadline(*tencent),
        .rows = sina ? detailRows(*sina) : missingDetailRows(),
        .historyEntry = std::nullopt,
        .chartBytes = std::nullopt,
    };
    if (!tencent->code.empty()) {
        result.historyEntry = HistoryEntry{tencent->code, tencent->name};
    }
    if (urls.chart) {
        result.chartBytes = httpGetBytes(*urls.chart, stop, deadline);
    }
    return result;
}
