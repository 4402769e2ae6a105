/*
 * Tests the market-hours rules in Beijing time. marketHoursAt reports whether any held exchange is
 * trading at an instant and, if none is, when the earliest one opens next. It takes optional
 * closure days, which closuresSeen infers from quotes stamped with an earlier date during a
 * session. The tests also cover quoteDayOf's parsing of both stamp forms and heldExchanges'
 * mapping of codes to exchanges. The session table runs again under several machine time zones to
 * show the results depend only on the instant.
 */
#include "portfolio/market_hours.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

constexpr auto SH = StockExchange::Shanghai;
constexpr auto SZ = StockExchange::Shenzhen;
constexpr auto BJ = StockExchange::Beijing;
constexpr auto HK = StockExchange::HongKong;

// A Beijing wall-clock reading; 2024-03-15 is a Friday, the 16th and 17th a weekend.
WallClock::time_point beijing(int day, int hour, int minute, int second = 0) {
    // sys_days counts in UTC, and Beijing is eight hours ahead. Subtracting 8 hours turns the
    // wall-clock reading into its instant, so beijing(15, 3, 0) is 19:00 UTC on the 14th.
    return sys_days{year(2024) / March / day} + hours(hour) + minutes(minute) + seconds(second) -
           hours(8);
}

// Sets the machine's time zone while it exists: the rules must not see it.
class ScopedTimeZone {
public:
    // Remembers any TZ already set before replacing it. tzset makes the C library reread the
    // variable.
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            m_old = old;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // Puts back the earlier TZ, or removes TZ if there was none, so later tests see the machine's
    // own zone.
    ~ScopedTimeZone() {
        if (m_old) {
            ::setenv("TZ", m_old->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    // Left empty when TZ was unset at construction.
    std::optional<std::string> m_old;
};

// One point in time checked against a set of held exchanges. nextOpen is expected to be empty
// whenever open is true.
struct HoursCase {
    const char* what;
    WallClock::time_point when;
    std::vector<StockExchange> held;
    bool open;
    std::optional<WallClock::time_point> nextOpen;
};

// The cases show the mainland trading from 9:15 through 11:30:59 and from 13:00 through 15:00:59.
// Hong Kong trades from 9:30 through 12:00:59 and from 13:00 through 16:10:59. Weekend waits run
// to Monday the 18th. With both SZ and HK held, the market counts as open if either exchange
// trades. At 15:30 only Hong Kong is trading, which is enough.
std::vector<HoursCase> sessionTable() {
    const std::vector<StockExchange> a{SH, SZ};
    const std::vector<StockExchange> hk{HK};
    const std::vector<StockExchange> both{SZ, HK};
    return {
        {"night before the mainland opens", beijing(15, 3, 0), a, false, beijing(15, 9, 15)},
        {"minute before the opening auction", beijing(15, 9, 14, 59), a, false, beijing(15, 9, 15)},
        {"opening auction", beijing(15, 9, 15), a, true, {}},
        {"morning", beijing(15, 10, 30), a, true, {}},
        {"last morning minute", beijing(15, 11, 30, 59), a, true, {}},
        {"lunch break", beijing(15, 11, 31), a, false, beijing(15, 13, 0)},
        {"minute before the afternoon", beijing(15, 12, 59), a, false, beijing(15, 13, 0)},
        {"afternoon opens", beijing(15, 13, 0), a, true, {}},
        {"closing minute", beijing(15, 15, 0, 30), a, true, {}},
        {"minute after the close, Friday", beijing(15, 15, 1), a, false, beijing(18, 9, 15)},
        {"Saturday", beijing(16, 10, 0), a, false, beijing(18, 9, 15)},
        {"Sunday evening", beijing(17, 23, 59), a, false, beijing(18, 9, 15)},
        {"Beijing exchange like Shanghai", beijing(18, 9, 15), {BJ}, true, {}},
        {"Hong Kong before its open", beijing(15, 9, 29), hk, false, beijing(15, 9, 30)},
        {"Hong Kong opens", beijing(15, 9, 30), hk, true, {}},
        {"Hong Kong last morning minute", beijing(15, 12, 0), hk, true, {}},
        {"Hong Kong lunch", beijing(15, 12, 1), hk, false, beijing(15, 13, 0)},
        {"Hong Kong closing auction", beijing(15, 16, 10), hk, true, {}},
        {"Hong Kong closed", beijing(15, 16, 11), hk, false, beijing(18, 9, 30)},
        {"either held exchange: mainland auction", beijing(15, 9, 20), both, true, {}},
        {"either held exchange: Hong Kong past noon", beijing(15, 11, 45), both, true, {}},
        {"either held exchange: Hong Kong afternoon", beijing(15, 15, 30), both, true, {}},
        {"both lunch", beijing(15, 12, 30), both, false, beijing(15, 13, 0)},
        {"both closed, the earlier opens next", beijing(15, 20, 0), both, false,
         beijing(18, 9, 15)},
    };
}

TEST(MarketHours, SessionsInBeijingTime) {
    for (const HoursCase& c : sessionTable()) {
        MarketHours hours = marketHoursAt(c.when, c.held);
        EXPECT_EQ(hours.open, c.open) << c.what;
        EXPECT_EQ(hours.nextOpen, c.nextOpen) << c.what;
    }
}

// Each zone is set only for its own loop pass, and the whole table must give the same answers.
TEST(MarketHours, TheMachinesTimeZoneChangesNothing) {
    for (const char* zone : {"America/New_York", "Europe/London", "Asia/Tokyo", "UTC"}) {
        ScopedTimeZone scoped(zone);
        for (const HoursCase& c : sessionTable()) {
            MarketHours hours = marketHoursAt(c.when, c.held);
            EXPECT_EQ(hours.open, c.open) << zone << ": " << c.what;
            EXPECT_EQ(hours.nextOpen, c.nextOpen) << zone << ": " << c.what;
        }
        // 23:30 on the 15th is 15:30 UTC. 00:30 on the 16th is still 16:30 UTC on the 15th, so the
        // second check fails if the day is taken in UTC or local time.
        EXPECT_EQ(beijingDayOf(beijing(15, 23, 30)), (BeijingDay{2024, 3, 15})) << zone;
        EXPECT_EQ(beijingDayOf(beijing(16, 0, 30)), (BeijingDay{2024, 3, 16})) << zone;
    }
}

// A closure entry shuts its exchange for the whole day, including the hours before the open. The
// next open then skips ahead to the following trading day.
TEST(MarketHours, AHolidayClosesItsExchangeForTheDay) {
    const std::vector<MarketClosure> shanghaiShut{{SH, {2024, 3, 15}}};
    MarketHours during = marketHoursAt(beijing(15, 10, 0), {SH}, shanghaiShut);
    EXPECT_FALSE(during.open);
    EXPECT_EQ(during.nextOpen, beijing(18, 9, 15));
    EXPECT_FALSE(marketHoursAt(beijing(15, 8, 0), {SH}, shanghaiShut).open);
    // Hong Kong still trades that day; the next day the closure is past.
    EXPECT_TRUE(marketHoursAt(beijing(15, 10, 0), {SH, HK}, shanghaiShut).open);
    EXPECT_TRUE(marketHoursAt(beijing(18, 10, 0), {SH}, shanghaiShut).open);
    // A closure on Monday carries the wait on to Tuesday.
    EXPECT_EQ(marketHoursAt(beijing(16, 10, 0), {SH}, {{SH, {2024, 3, 18}}}).nextOpen,
              beijing(19, 9, 15));
}

// A closure is inferred for an exchange only when every quote from it carries an earlier date. A
// single quote dated today rules it out. The check applies only inside that exchange's session and
// from 9:30 on for the mainland. Empty or unparseable stamps are ignored, as are codes without a
// known exchange prefix.
TEST(MarketHours, QuotesDatedAnotherDayDuringASessionMeanAHoliday) {
    struct Case {
        const char* what;
        WallClock::time_point when;
        std::vector<QuoteStamp> quotes;
        std::vector<MarketClosure> closures;
    };
    const Case cases[] = {
        {"yesterday's quotes mid-morning",
         beijing(15, 10, 0),
         {{"sh601988", "20240314150003"}, {"sz000858", "20240314150003"}},
         {{SH, {2024, 3, 15}}, {SZ, {2024, 3, 15}}}},
        {"today's quotes", beijing(15, 10, 0), {{"sh601988", "20240315095958"}}, {}},
        {"one stock suspended, another trades",
         beijing(15, 10, 0),
         {{"sh600000", "20240301150003"}, {"sh601988", "20240315095958"}},
         {}},
        {"too early in the day to tell", beijing(15, 9, 29), {{"sh601988", "20240314150003"}}, {}},
        {"first minute past the grace",
         beijing(15, 9, 30),
         {{"sh601988", "20240314150003"}},
         {{SH, {2024, 3, 15}}}},
        {"outside a session", beijing(15, 12, 0), {{"sh601988", "20240314150003"}}, {}},
        {"Hong Kong's own form",
         beijing(15, 14, 0),
         {{"hk00700", "2024/03/14 16:08:00"}},
         {{HK, {2024, 3, 15}}}},
        {"Hong Kong today", beijing(15, 14, 0), {{"hk00700", "2024/03/15 13:59:58"}}, {}},
        {"no date at all", beijing(15, 10, 0), {{"sh601988", ""}, {"sh600000", "garbage"}}, {}},
        {"unknown exchange", beijing(15, 10, 0), {{"601988", "20240314150003"}}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(closuresSeen(c.when, c.quotes), c.closures) << c.what;
    }
}

// Accepts the 14-digit form, the slashed Hong Kong form and a bare 8-digit date. It refuses dates
// that do not exist, such as February 29 in 2023 or month 13, as well as short stamps and stamps
// with stray characters.
TEST(MarketHours, QuoteDates) {
    struct Case {
        std::string_view stamp;
        std::optional<BeijingDay> day;
    };
    const Case cases[] = {
        {"20240315150003", BeijingDay{2024, 3, 15}},
        {"2024/03/15 16:08:00", BeijingDay{2024, 3, 15}},
        {"20240229", BeijingDay{2024, 2, 29}},
        {"20230229093000", std::nullopt},
        {"20241301093000", std::nullopt},
        {"2024031", std::nullopt},
        {"", std::nullopt},
        {"2024x0315", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quoteDayOf(c.stamp), c.day) << c.stamp;
    }
}

// Exchanges come back once each, in the order their codes first appear. An empty list yields
// Shanghai, and so does a code without a prefix.
TEST(MarketHours, HeldExchangesByPrefix) {
    EXPECT_EQ(heldExchanges({"sh601988", "hk00700", "sh600000", "sz000858"}),
              (std::vector<StockExchange>{SH, HK, SZ}));
    EXPECT_EQ(heldExchanges({}), (std::vector<StockExchange>{SH}));
    EXPECT_EQ(heldExchanges({"601988", "bj830799"}), (std::vector<StockExchange>{SH, BJ}));
}

} // namespace
