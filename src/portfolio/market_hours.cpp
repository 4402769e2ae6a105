/*
 * Turns a clock reading into a Beijing day and the minutes since Beijing midnight by adding a
 * fixed eight hours. It then uses per-exchange session tables, weekends and a list of closures to
 * decide whether any held exchange is trading, and if none is, when the first session next starts.
 * Code prefixes identify exchanges. closuresSeen infers holidays from quote timestamps and returns
 * them in the form marketHoursAt takes as closures. Every function depends only on its arguments.
 */
#include "portfolio/market_hours.h"

#include <algorithm>
#include <array>
#include <map>
#include <span>

namespace {

using std::chrono::days;
using std::chrono::hours;
using std::chrono::minutes;

// The offset is fixed, so the result is the same whatever time zone the machine uses.
constexpr hours kBeijingOffset{8};

struct Session {
    minutes start; // after Beijing midnight
    // inSession compares with <=, and moments are floored to whole minutes, so 15:00:59 still
    // counts as open and 15:01 does not.
    minutes end;   // the last open minute starts here
};

constexpr std::array<Session, 2> kMainlandSessions = {
    Session{hours(9) + minutes(15), hours(11) + minutes(30)},
    Session{hours(13), hours(15)},
};
constexpr std::array<Session, 2> kHongKongSessions = {
    Session{hours(9) + minutes(30), hours(12)},
    Session{hours(13), hours(16) + minutes(10)},
};

struct ExchangePrefix {
    std::string_view prefix;
    StockExchange exchange;
};

constexpr std::array kPrefixes = {
    ExchangePrefix{"sh", StockExchange::Shanghai},
    ExchangePrefix{"sz", StockExchange::Shenzhen},
    ExchangePrefix{"bj", StockExchange::Beijing},
    ExchangePrefix{"hk", StockExchange::HongKong},
};

// Hong Kong gets its own table; Shanghai, Shenzhen and Beijing all share the mainland one.
std::span<const Session> sessionsOf(StockExchange exchange) {
    return exchange == StockExchange::HongKong ? std::span<const Session>(kHongKongSessions)
                                               : std::span<const Session>(kMainlandSessions);
}

// The Beijing calendar day and the time into it of a clock reading.
struct BeijingMoment {
    std::chrono::sys_days day;
    minutes sinceMidnight;
};

// The reading is floored to the minute before the offset is added, then floored to the day. For
// example, 17:30:45 UTC on the 15th becomes 01:30 on the 16th, so the day is the 16th and the time
// is 90 minutes.
BeijingMoment beijingMomentOf(WallClock::time_point when) {
    auto local = std::chrono::floor<minutes>(when) + kBeijingOffset;
    auto day = std::chrono::floor<days>(local);
    return {day, local - day};
}

// This inverts beijingMomentOf for whole minutes. For example, the 16th at 570 minutes (09:30)
// gives 01:30 UTC on the 16th.
WallClock::time_point clockAt(std::chrono::sys_days day, minutes sinceMidnight) {
    return day + sinceMidnight - kBeijingOffset;
}

BeijingDay toBeijingDay(std::chrono::sys_days day) {
    std::chrono::year_month_day date{day};
    return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day()))};
}

bool isWeekend(std::chrono::sys_days day) {
    std::chrono::weekday weekday{day};
    return weekday == std::chrono::Saturday || weekday == std::chrono::Sunday;
}

// A closure counts only when both the exchange and the day match exactly, so a Shanghai holiday
// does not shut Shenzhen.
bool trades(StockExchange exchange, std::chrono::sys_days day,
            const std::vector<MarketClosure>& closures) {
    return !isWeekend(day) &&
           std::find(closures.begin(), closures.end(),
                     MarketClosure{exchange, toBeijingDay(day)}) == closures.end();
}

bool inSession(StockExchange exchange, minutes sinceMidnight) {
    return std::ranges::any_of(sessionsOf(exchange), [&](const Session& s) {
        return sinceMidnight >= s.start && sinceMidnight <= s.end;
    });
}

// A weekend and the longest holiday (the Spring Festival week) end within this many days.
constexpr int kDaysSearched = 21;

// Walks forward day by day from the Beijing day of when. On each day it takes the earliest session
// start after when among the held exchanges trading that day, and returns the first day that
// yields one. For example, a Monday at 12:00 with only mainland codes skips 09:15 and returns
// Monday 13:00. The result is nothing when 21 days hold no such start.
std::optional<WallClock::time_point> nextOpening(WallClock::time_point when,
                                                 const std::vector<StockExchange>& held,
                                                 const std::vector<MarketClosure>& closures) {
    BeijingMoment moment = beijingMomentOf(when);
    for (int offset = 0; offset < kDaysSearched; ++offset) {
        std::chrono::sys_days day = moment.day + days(offset);
        std::optional<WallClock::time_point> earliest;
        for (StockExchange exchange : held) {
            if (!trades(exchange, day, closures)) {
                continue;
            }
            for (const Session& session : sessionsOf(exchange)) {
                WallClock::time_point start = clockAt(day, session.start);
                // The comparison is strict because a start equal to when is already in session,
                // and marketHoursAt asks only while everything is closed.
                if (start > when && (!earliest || start < *earliest)) {
                    earliest = start;
                }
            }
        }
        if (earliest) {
            return earliest;
        }
    }
    return std::nullopt;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<StockExchange> exchangeOfCode(std::string_view code) {
    for (const ExchangePrefix& entry : kPrefixes) {
        if (code.starts_with(entry.prefix)) {
            return entry.exchange;
        }
    }
    return std::nullopt;
}

std::vector<StockExchange> heldExchanges(const std::vector<std::string>& codes) {
    std::vector<StockExchange> held;
    for (const std::string& code : codes) {
        // The linear search keeps the order in which exchanges first appear.
        StockExchange exchange = exchangeOfCode(code).value_or(StockExchange::Shanghai);
        if (std::find(held.begin(), held.end(), exchange) == held.end()) {
            held.push_back(exchange);
        }
    }
    if (held.empty()) {
        held.push_back(StockExchange::Shanghai);
    }
    return held;
}

BeijingDay beijingDayOf(WallClock::time_point when) {
    return toBeijingDay(beijingMomentOf(when).day);
}

MarketHours marketHoursAt(WallClock::time_point when, const std::vector<StockExchange>& held,
                          const std::vector<MarketClosure>& closures) {
    BeijingMoment moment = beijingMomentOf(when);
    bool open = std::ranges::any_of(held, [&](StockExchange exchange) {
        return trades(exchange, moment.day, closures) && inSession(exchange, moment.sinceMidnight);
    });
    if (open) {
        return {true, std::nullopt};
    }
    return {false, nextOpening(when, held, closures)};
}

std::optional<BeijingDay> quoteDayOf(std::string_view stamp) {
    // Eight digits from the first ten characters, the separators of the Hong Kong form skipped.
    std::string digits;
    // Only the first ten characters are read. "20240315150003" yields ten digits, of which eight
    // are used, and "2024/03/15 16:08:00" yields exactly eight; any other character rejects the
    // stamp.
    for (char c : stamp.substr(0, 10)) {
        if (isDigit(c)) {
            digits += c;
        } else if (c != '/' && c != '-') {
            return std::nullopt;
        }
    }
    if (digits.size() < 8) {
        return std::nullopt;
    }
    auto number = [&](std::size_t at, std::size_t length) {
        // Each substring holds at most four digits, so stoi cannot fail here.
        return std::stoi(digits.substr(at, length));
    };
    std::chrono::year_month_day date{std::chrono::year(number(0, 4)),
                                     std::chrono::month(static_cast<unsigned>(number(4, 2))),
                                     std::chrono::day(static_cast<unsigned>(number(6, 2)))};
    // An impossible date such as month 13 or February 30 gives nothing.
    if (!date.ok()) {
        return std::nullopt;
    }
    return BeijingDay{number(0, 4), number(4, 2), number(6, 2)};
}

std::string tencentQuoteStamp(const Quote& quote) {
    constexpr std::size_t kStampField = 30;
    // A reply with too few fields gives an empty stamp, and quoteDayOf turns that down for having
    // no digits.
    return quote.pieces.size() > kStampField ? quote.pieces[kStampField] : std::string();
}

std::vector<MarketClosure> closuresSeen(WallClock::time_point when,
                                        const std::vector<QuoteStamp>& quotes) {
    BeijingMoment moment = beijingMomentOf(when);
    BeijingDay today = toBeijingDay(moment.day);
    // Per exchange: whether a dated quote was seen, and whether one of them was today's.
    std::map<StockExchange, bool> sawToday;
    for (const QuoteStamp& quote : quotes) {
        std::optional<StockExchange> exchange = exchangeOfCode(quote.code);
        std::optional<BeijingDay> day = quoteDayOf(quote.stamp);
        if (exchange && day) {
            // Once an exchange has a today-dated quote it stays true. Quotes with an unknown
            // prefix or an unreadable date are skipped, so an exchange with no dated quote never
            // enters the map and is never reported closed.
            sawToday[*exchange] = sawToday[*exchange] || *day == today;
        }
    }
    std::vector<MarketClosure> closures;
    for (const auto& [exchange, anyToday] : sawToday) {
        // For example, the grace ends at 09:30 for the mainland and 09:45 for Hong Kong. Stale
        // dates before that, during the midday break, or at a weekend report no closure.
        bool pastGrace = moment.sinceMidnight >= sessionsOf(exchange).front().start + kHolidayGrace;
        if (!anyToday && pastGrace && !isWeekend(moment.day) &&
            inSession(exchange, moment.sinceMidnight)) {
            closures.push_back({exchange, today});
        }
    }
    return closures;
}
