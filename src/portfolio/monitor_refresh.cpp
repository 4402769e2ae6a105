#include "portfolio/monitor_refresh.h"

#include "market/http_request.h"
#include "market/numbers.h"
#include "market/quote.h"
#include "market/quote_urls.h"
#include "portfolio/day_profit.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <system_error>
#include <thread>

namespace {

constexpr std::string_view kIndexCode = "sh000001";
constexpr std::string_view kMissing = "--";

constexpr CellColours kGain{0xFFFFFF, 0xF05654};
constexpr CellColours kLoss{0xFFFFFF, 0x16A951};
constexpr CellColours kRising{0xFF0000, 0xFFFFFF};
constexpr CellColours kUnchanged{0x000000, 0xFFFFFF};
constexpr CellColours kTotal{0x000000, 0xD9B611};

enum Column { Name, Price, Change, Profit, DayProfit };

// The design sets no colour for a fall or for a profit under one yuan, so such a cell kept
// whatever its position showed before: a stock that rose and then fell stayed red. Those
// cells now get the list's own colours, which is what they show when the window first opens.
CellColours profitColours(float profit) {
    float whole = std::trunc(profit);
    if (whole > 0) {
        return kGain;
    }
    if (whole < 0) {
        return kLoss;
    }
    return kListDefaultColours;
}

CellColours trendColours(Trend trend) {
    switch (trend) {
    case Trend::Up:
        return kRising;
    case Trend::Flat:
        return kUnchanged;
    case Trend::Down:
        break;
    }
    return kListDefaultColours;
}

std::string changeText(const std::string& percent, Trend trend) {
    switch (trend) {
    case Trend::Up:
        return "↑" + percent + "%";
    case Trend::Down:
        return "↓" + percent + "%";
    case Trend::Flat:
        break;
    }
    return percent + "%";
}

struct HoldingRow {
    MonitorRow cells;
    std::vector<CellColourEntry> colours;
};

// Today's figure takes the profit column's colours, by its whole yuan.
CellColours dayProfitColours(std::optional<std::int64_t> fen) {
    return profitColours(fen ? static_cast<float>(*fen / 100) : 0.0f);
}

HoldingRow quotedRow(int row, const Holding& holding, const Quote& quote) {
    float profit = profitOf(quote.price, holding.buyPrice, holding.quantity);
    Trend trend = trendOf(toDouble(quote.changePercent));
    CellColours trendCells = trendColours(trend);
    std::optional<std::int64_t> today = dayProfitFen(quote.change, holding.quantity);
    return {{quote.name, quote.price, changeText(quote.changePercent, trend),
             plainNumberText(profit), dayProfitText(today)},
            {{row, Profit, profitColours(profit)},
             {row, Change, trendCells},
             {row, Price, trendCells},
             {row, Name, trendCells},
             {row, DayProfit, dayProfitColours(today)}}};
}

// A holding without a quote (unknown code, wrong prefix, failed transfer) keeps its place,
// so the rows, their colours and the total stay in step with the holdings.
HoldingRow missingRow(int row, const Holding& holding) {
    HoldingRow missing{{holding.code, std::string(kMissing), std::string(kMissing),
                        std::string(kMissing), std::string(kMissing)},
                       {}};
    for (int column = 0; column < kMonitorColumns; ++column) {
        missing.colours.push_back({row, column, kListDefaultColours});
    }
    return missing;
}

// The shown profits carry at most eight significant digits, so their sum is exact within the
// fifteen a double holds; written with all seventeen it showed binary noise, 254.52998 plus
// -5044.1514 reading -4789.6214199999995. Rounded to fifteen it reads -4789.62142.
double toDecimalPrecision(double value) {
    std::array<char, 64> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                   std::chars_format::scientific, 14);
    double rounded = value;
    if (ec == std::errc()) {
        std::from_chars(buffer.data(), end, rounded);
    }
    return rounded;
}

IndexLine indexLineOf(const Quote& index) {
    return {index.name + "  " + index.price + "  " + index.change + "（" + index.changePercent +
                "%）",
            static_cast<double>(toSingle(index.change)) > kTrendTolerance};
}

void appendTotalRow(MonitorRefresh& refresh, std::optional<std::int64_t> dayTotal) {
    std::vector<std::string> profits;
    for (const MonitorRow& row : refresh.rows) {
        profits.push_back(row[Profit]);
    }
    int total = static_cast<int>(refresh.rows.size());
    refresh.rows.push_back({"", "", "总盈亏：", totalProfitText(profits), dayProfitText(dayTotal)});
    for (int column = 0; column < kMonitorColumns; ++column) {
        bool carriesTotal = column == Change || column == Profit || column == DayProfit;
        refresh.colours.push_back({total, column, carriesTotal ? kTotal : kListDefaultColours});
    }
    refresh.title = "总盈亏：" + refresh.rows.back()[Profit] + "元 岚湖股票监控";
}

// The list form of the quote service separates codes by "," and the reply names each by its
// key; only a code of small letters and digits is sure to come back under the same key.
bool askableInAList(std::string_view code) {
    return !code.empty() && std::all_of(code.begin(), code.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

// Requests shared by the workers of one round. Each worker takes the next unasked request, so
// no more run at once than there are workers. Every reply slot is written by the one worker
// that took it and read after all are joined.
class ParallelGets {
public:
    ParallelGets(std::vector<std::string> urls, std::chrono::steady_clock::time_point deadline)
        : m_urls(std::move(urls)), m_replies(m_urls.size()), m_deadline(deadline) {}

    void work(const std::stop_token& stop) {
        while (!stop.stop_requested() && std::chrono::steady_clock::now() < m_deadline) {
            std::size_t job = m_next.fetch_add(1);
            if (job >= m_urls.size()) {
                return;
            }
            m_replies[job] = httpGetBytes(m_urls[job], stop, m_deadline);
        }
    }

    std::vector<std::string> takeReplies() { return std::move(m_replies); }

private:
    std::vector<std::string> m_urls;
    std::vector<std::string> m_replies;
    std::atomic<std::size_t> m_next{0};
    std::chrono::steady_clock::time_point m_deadline;
};

// Asks one request per list of codes, up to kRefreshConnections at a time, and returns their
// replies in the same order; empty for a failure or for a request a stop left unasked.
std::vector<std::string> askAll(const std::vector<std::vector<std::string>>& batches,
                                const std::stop_token& stop,
                                std::chrono::steady_clock::time_point deadline) {
    std::vector<std::string> urls;
    for (const auto& codes : batches) {
        urls.push_back(tencentQuoteUrl(codes));
    }
    ParallelGets gets(std::move(urls), deadline);
    // The caller's thread is one of the workers, so a refresh that gets no extra thread still
    // runs, one request after another.
    // The helpers are joined when the vector goes, before the replies are read.
    std::vector<std::jthread> helpers;
    std::size_t wanted = std::min(kRefreshConnections, batches.size());
    for (std::size_t i = 1; i < wanted; ++i) {
        try {
            helpers.emplace_back([&gets, &stop] { gets.work(stop); });
        } catch (const std::system_error&) {
            break;
        }
    }
    gets.work(stop);
    helpers.clear();
    return gets.takeReplies();
}

using Answers = std::map<std::string, std::string, std::less<>>;

// Files the reply of one request under its codes. A code asked alone owns the whole reply,
// whatever key it carries, as when every code was asked alone. The codes a failed or cut reply
// left unanswered go to `retry`; a code the service answered as unknown does not.
void fileReply(const std::vector<std::string>& codes, std::string reply, Answers& answers,
               std::vector<std::vector<std::string>>& retry) {
    if (codes.size() == 1) {
        answers[codes.front()] = std::move(reply);
        return;
    }
    std::vector<TencentEntry> entries = splitTencentEntries(reply);
    for (TencentEntry& entry : entries) {
        if (std::find(codes.begin(), codes.end(), entry.key) != codes.end()) {
            answers.emplace(std::move(entry.key), std::move(entry.bytes));
        }
    }
    if (entries.size() >= codes.size()) {
        return;
    }
    for (const std::string& code : codes) {
        if (!answers.contains(code)) {
            retry.push_back({code});
        }
    }
}

std::string answerFor(const Answers& answers, std::string_view code) {
    auto found = answers.find(code);
    return found != answers.end() ? found->second : std::string();
}

} // namespace

void CellColourMap::setCellColour(int row, int column, CellColours colours) {
    m_entries[{row, column}] = colours;
}

CellColours CellColourMap::coloursAt(int row, int column) const {
    auto found = m_entries.find({row, column});
    return found != m_entries.end() ? found->second : kListDefaultColours;
}

RefreshRequest refreshRequestFor(const std::vector<Holding>& holdings) {
    RefreshRequest request;
    for (const Holding& holding : holdings) {
        request.holdingCodes.push_back(holding.code);
    }
    if (holdings.empty()) {
        return request;
    }
    std::vector<std::string> codes = request.holdingCodes;
    codes.emplace_back(kIndexCode);
    std::set<std::string_view> seen;
    std::vector<std::string> listed;
    for (const std::string& code : codes) {
        if (!seen.insert(code).second) {
            continue;
        }
        if (askableInAList(code)) {
            listed.push_back(code);
        } else {
            request.batches.push_back({code});
        }
    }
    for (std::size_t first = 0; first < listed.size(); first += kCodesPerRequest) {
        std::size_t last = std::min(first + kCodesPerRequest, listed.size());
        request.batches.emplace_back(listed.begin() + static_cast<std::ptrdiff_t>(first),
                                     listed.begin() + static_cast<std::ptrdiff_t>(last));
    }
    return request;
}

RefreshReplies fetchRefreshReplies(const RefreshRequest& request, std::stop_token stop) {
    if (request.batches.empty() || stop.stop_requested()) {
        return {};
    }
    Answers answers;
    std::vector<std::vector<std::string>> retry;
    auto deadline = std::chrono::steady_clock::now() + kRefreshTimeLimit;
    std::vector<std::string> replies = askAll(request.batches, stop, deadline);
    for (std::size_t i = 0; i < replies.size(); ++i) {
        fileReply(request.batches[i], std::move(replies[i]), answers, retry);
    }
    if (!retry.empty()) {
        std::vector<std::string> again = askAll(retry, stop, deadline);
        for (std::size_t i = 0; i < again.size(); ++i) {
            answers[retry[i].front()] = std::move(again[i]);
        }
    }
    RefreshReplies done;
    for (const std::string& code : request.holdingCodes) {
        done.quotes.push_back(answerFor(answers, code));
    }
    done.indexes.push_back(answerFor(answers, kIndexCode));
    return done;
}

float profitOf(std::string_view price, std::string_view buyPrice, std::string_view quantity) {
    float p = toSingle(price);
    float b = toSingle(buyPrice);
    std::int32_t q = toInt(quantity);
    double marketValue = static_cast<double>(p) * q;
    double cost = static_cast<double>(b) * q;
    double fee = static_cast<double>(p) * q * 0.001;
    double profit = marketValue - cost - 10 - fee;
    // Narrowing a double beyond the float range is undefined; such a value is an infinity.
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    if (std::isfinite(profit) && std::fabs(profit) > std::numeric_limits<float>::max()) {
        return profit > 0 ? kInfinity : -kInfinity;
    }
    return static_cast<float>(profit);
}

std::string totalProfitText(const std::vector<std::string>& profitTexts) {
    std::string total;
    for (const std::string& profit : profitTexts) {
        total = plainNumberText(toDecimalPrecision(toDouble(total) + toDouble(profit)));
    }
    return total;
}

MonitorRefresh buildMonitorRefresh(const std::vector<Holding>& holdings,
                                   const RefreshReplies& replies) {
    MonitorRefresh refresh;
    std::vector<std::optional<std::int64_t>> dayProfits;
    for (std::size_t i = 0; i < holdings.size(); ++i) {
        int row = static_cast<int>(i);
        std::optional<Quote> quote =
            i < replies.quotes.size() ? parseTencentReply(replies.quotes[i]) : std::nullopt;
        HoldingRow shown =
            quote ? quotedRow(row, holdings[i], *quote) : missingRow(row, holdings[i]);
        if (quote) {
            dayProfits.push_back(dayProfitFen(quote->change, holdings[i].quantity));
            refresh.quotes.push_back(
                {holdings[i].code, quote->name, quote->price, quote->changePercent});
            refresh.stamps.push_back({holdings[i].code, tencentQuoteStamp(*quote)});
        }
        refresh.rows.push_back(std::move(shown.cells));
        refresh.colours.insert(refresh.colours.end(), shown.colours.begin(), shown.colours.end());
        if (i < replies.indexes.size()) {
            if (std::optional<Quote> index = parseTencentReply(replies.indexes[i])) {
                refresh.indexLine = indexLineOf(*index);
            }
        }
    }
    if (!refresh.rows.empty()) {
        appendTotalRow(refresh, dayProfitTotal(dayProfits));
    }
    return refresh;
}
