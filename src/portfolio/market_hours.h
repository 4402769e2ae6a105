#pragma once

#include "market/quote.h"
#include "platform/clock.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// When the exchanges trade, so the monitor asks the quote services only while prices move.
// Every rule here is in Beijing time (UTC+8, no daylight saving) whatever the machine's own
// time zone, and a pure function of the clock reading it is given.
//
// Sessions, Monday to Friday: Shanghai, Shenzhen and Beijing 09:15–11:30 and 13:00–15:00
// (the morning starts with the opening auction); Hong Kong 09:30–12:00 and 13:00–16:10 (the
// afternoon ends with the closing auction). A session's last minute counts as open, so the
// refresh just after the bell still brings the closing prices.

enum class StockExchange { Shanghai, Shenzhen, Beijing, HongKong };

// By the code's prefix ("sh", "sz", "bj", "hk"); nothing for any other code.
std::optional<StockExchange> exchangeOfCode(std::string_view code);

// The exchanges of the codes, each once. Codes of no known exchange count as Shanghai's, as
// does an empty list: the index line the monitor always shows is Shanghai's.
std::vector<StockExchange> heldExchanges(const std::vector<std::string>& codes);

struct BeijingDay {
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const BeijingDay&) const = default;
};

BeijingDay beijingDayOf(WallClock::time_point when);

// An exchange found shut on a weekday (a holiday).
struct MarketClosure {
    StockExchange exchange;
    BeijingDay day;
    bool operator==(const MarketClosure&) const = default;
};

struct MarketHours {
    bool open = false; // some held exchange is in session
    // While closed: when the first held exchange opens next.
    std::optional<WallClock::time_point> nextOpen;
};

MarketHours marketHoursAt(WallClock::time_point when, const std::vector<StockExchange>& held,
                          const std::vector<MarketClosure>& closures = {});

// A quote's own date and time as Tencent sends it: "20240315150003" for the mainland,
// "2024/03/15 16:08:00" for Hong Kong. The day it names, or nothing.
std::optional<BeijingDay> quoteDayOf(std::string_view stamp);

// The date-time field of a Tencent quote, empty when the reply has none.
std::string tencentQuoteStamp(const Quote& quote);

struct QuoteStamp {
    std::string code;
    std::string stamp;
    bool operator==(const QuoteStamp&) const = default;
};

// How long into its trading day an exchange's quotes may still carry yesterday's date: the
// first snapshot of the day can lag the opening.
inline constexpr std::chrono::minutes kHolidayGrace{15};

// The held exchanges that are shut today although the clock says they trade: in one of their
// sessions, at least kHolidayGrace after their day's first opening, every quote of theirs that
// carries a date carries another day than today (and at least one does).
std::vector<MarketClosure> closuresSeen(WallClock::time_point when,
                                        const std::vector<QuoteStamp>& quotes);
