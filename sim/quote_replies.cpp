/*
 * Builds the reply bodies the simulator sends for quote requests: the Tencent layout, with fields
 * joined by '~', and the two Sina layouts, with fields joined by commas, each filled from a
 * Security and its QuoteState. Each reply function fills a vector of field strings in the
 * service's fixed order, joins them, wraps them in the service's JavaScript variable assignment
 * and converts the whole line to GBK. The five bid and ask levels are derived from a hash of the
 * volume, so the same state always gives the same depth. Timestamps are written in Beijing time,
 * whatever time zone the host uses.
 */
#include "quote_replies.h"

#include "market/numbers.h"
#include "platform/charset.h"

#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace {

// std::to_chars writes the same digits in any locale, e.g. fixed(379.5, 3) gives "379.500"; if the
// value does not fit in 64 characters, the field becomes "0".
std::string fixed(double value, int decimals) {
    std::array<char, 64> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                   std::chars_format::fixed, decimals);
    return ec == std::errc() ? std::string(buffer.data(), end) : std::string("0");
}

std::string price2(double value) {
    return formatFixed2(value);
}

std::string integer(std::int64_t value) {
    return std::to_string(value);
}

// The separator goes only between fields, so there is none at either end; an empty last field
// leaves a trailing separator, which sinaReply relies on.
std::string join(const std::vector<std::string>& fields, char separator) {
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            text += separator;
        }
        text += fields[i];
    }
    return text;
}

// Adds eight hours and formats the result as UTC, so 07:00 UTC comes out as 15:00 whatever the
// host's zone; there is no daylight saving to apply.
std::tm beijingTime(std::time_t now) {
    std::time_t shifted = now + 8 * 3600;
    std::tm parts{};
    gmtime_r(&shifted, &parts);
    return parts;
}

std::string timeText(std::time_t now, const char* format) {
    std::tm parts = beijingTime(now);
    std::array<char, 32> buffer{};
    // strftime returns 0 when the text does not fit in 32 bytes, which gives an empty field; the
    // formats used here need at most 14 characters.
    std::size_t length = std::strftime(buffer.data(), buffer.size(), format, &parts);
    return std::string(buffer.data(), length);
}

struct Depth {
    double price;
    std::int64_t shares;
};

// Five levels of bids below and asks above the price; an index has none.
std::array<Depth, 5> depthLevels(const Security& security, const QuoteState& state, int side) {
    std::array<Depth, 5> levels{};
    if (security.isIndex) {
        return levels;
    }
    // The seed is side + 2, which is 1 for bids and 3 for asks, so the two sides differ and both
    // change whenever the volume changes.
    std::uint64_t hash =
        hashText(std::to_string(state.volumeShares), static_cast<std::uint64_t>(side + 2));
    for (std::size_t k = 0; k < levels.size(); ++k) {
        // Bids start at the price itself and asks one cent above it: at 5.50 the bids are 5.50
        // down to 5.46 and the asks 5.51 up to 5.55, none below 0.01.
        double offset = 0.01 * static_cast<double>(k + (side > 0 ? 1 : 0));
        levels[k].price = std::max(0.01, state.price + side * offset);
        // Level k takes its own byte of the hash, so sizes run from 100 to 500000 shares in whole
        // lots of 100.
        levels[k].shares = static_cast<std::int64_t>(((hash >> (k * 8)) % 5000) + 1) * 100;
    }
    return levels;
}

std::string marketNumber(Exchange exchange) {
    // Indexed by the enum's order (Shanghai, Shenzhen, Beijing, HongKong), so a new exchange needs
    // an entry here in the same position.
    constexpr std::array<std::string_view, 4> kMarkets = {"1", "51", "62", "100"};
    return std::string(kMarkets[static_cast<std::size_t>(exchange)]);
}

// Real replies carry 50 to 90 fields depending on the kind of security.
std::size_t tencentFieldCount(const Security& security) {
    if (security.isIndex) {
        return 53;
    }
    return security.exchange == Exchange::HongKong ? 78 : 88;
}

} // namespace

std::string tencentReply(const Security& security, const QuoteState& state, std::time_t now) {
    // Every field starts as "0.00", so positions left unwritten, such as 38, 39 and 44 to 46,
    // still hold a number.
    std::vector<std::string> f(tencentFieldCount(security), "0.00");
    double change = state.price - state.previousClose;
    double changePercent = state.previousClose > 0 ? change / state.previousClose * 100 : 0;
    // Volume is reported in lots of 100 shares; integer division drops any odd shares.
    std::int64_t lots = state.volumeShares / 100;
    auto bids = depthLevels(security, state, -1);
    auto asks = depthLevels(security, state, +1);
    f[0] = marketNumber(security.exchange);
    f[1] = security.name;
    f[2] = security.digits;
    f[3] = price2(state.price);
    f[4] = price2(state.previousClose);
    f[5] = price2(state.open);
    f[6] = integer(lots);
    // Splits the lots into 55 percent and the remainder so the two always add up: 1234 lots give
    // 678 and 556.
    f[7] = integer(lots * 55 / 100);
    f[8] = integer(lots - lots * 55 / 100);
    // Price and lot pairs interleave: bids fill fields 9 to 18 and asks fill 19 to 28.
    for (std::size_t k = 0; k < 5; ++k) {
        f[9 + 2 * k] = price2(bids[k].price);
        f[10 + 2 * k] = integer(bids[k].shares / 100);
        f[19 + 2 * k] = price2(asks[k].price);
        f[20 + 2 * k] = integer(asks[k].shares / 100);
    }
    f[29] = "";
    // Beijing time as one run of digits, e.g. 20240510150003.
    f[30] = timeText(now, "%Y%m%d%H%M%S");
    f[31] = price2(change);
    f[32] = price2(changePercent);
    f[33] = price2(state.high);
    f[34] = price2(state.low);
    // Price, lots and amount joined by '/' in a single field.
    f[35] = price2(state.price) + "/" + integer(lots) + "/" + fixed(state.amountYuan, 0);
    f[36] = integer(lots);
    // The amount in units of ten thousand yuan, rounded to a whole number.
    f[37] = fixed(state.amountYuan / 10000, 0);
    f[40] = "";
    f[41] = price2(state.high);
    f[42] = price2(state.low);
    f[43] = price2((state.high - state.low) / state.previousClose * 100);
    if (!security.isIndex) {
        // For anything but an index this writes 110 and 90 percent of the previous close: 5.00
        // gives 5.50 and 4.50.
        f[47] = price2(state.previousClose * 1.1);
        f[48] = price2(state.previousClose * 0.9);
    }
    // The whole line, including the Chinese name in field 1, is converted to GBK as the service
    // sends it.
    return utf8ToGbk("v_" + security.code + "=\"" + join(f, '~') + "\";\n");
}

std::string tencentNoMatchReply() {
    return "v_pv_none_match=\"1\";\n";
}

namespace {

// Sina's own layout for Hong Kong codes: 19 fields, prices with three decimals, turnover
// before volume, a date with slashes and a time without seconds, and no trailing comma.
std::string sinaHongKongReply(const Security& security, const QuoteState& state, std::time_t now) {
    auto bids = depthLevels(security, state, -1);
    auto asks = depthLevels(security, state, +1);
    double change = state.price - state.previousClose;
    double changePercent = state.previousClose > 0 ? change / state.previousClose * 100 : 0;
    // Fields are positional; their order is the layout and must not change.
    std::vector<std::string> f = {
        security.englishName,
        security.name,
        fixed(state.open, 3),
        fixed(state.previousClose, 3),
        fixed(state.high, 3),
        fixed(state.low, 3),
        fixed(state.price, 3),
        fixed(change, 3),
        fixed(changePercent, 3),
        fixed(bids[0].price, 3),
        fixed(asks[0].price, 3),
        fixed(state.amountYuan, 3),
        integer(state.volumeShares),
        fixed(18.5, 3), // P/E
        fixed(0.9, 3),  // yield
        fixed(state.previousClose * 1.3, 3),
        fixed(state.previousClose * 0.7, 3),
        timeText(now, "%Y/%m/%d"),
        timeText(now, "%H:%M"),
    };
    return utf8ToGbk("var hq_str_" + security.code + "=\"" + join(f, ',') + "\";\n");
}

} // namespace

std::string sinaReply(const Security& security, const QuoteState& state, std::time_t now) {
    if (security.exchange == Exchange::HongKong) {
        return sinaHongKongReply(security, state, now);
    }
    auto bids = depthLevels(security, state, -1);
    auto asks = depthLevels(security, state, +1);
    std::vector<std::string> f = {
        security.name,
        price2(state.open),
        price2(state.previousClose),
        price2(state.price),
        price2(state.high),
        price2(state.low),
        price2(bids[0].price),
        price2(asks[0].price),
        integer(state.volumeShares),
        fixed(state.amountYuan, 3),
    };
    // Each level gives its shares and then its price, bids first: 10 leading fields plus 20 here
    // make 30, and date, time and "00" bring the total to 33.
    for (const auto& levels : {bids, asks}) {
        for (const auto& level : levels) {
            f.push_back(integer(level.shares));
            f.push_back(price2(level.price));
        }
    }
    f.push_back(timeText(now, "%Y-%m-%d"));
    f.push_back(timeText(now, "%H:%M:%S"));
    f.push_back("00");
    f.push_back(""); // the service ends the list with a comma
    return utf8ToGbk("var hq_str_" + security.code + "=\"" + join(f, ',') + "\";\n");
}

// The code is echoed exactly as requested, without conversion.
std::string sinaEmptyReply(std::string_view code) {
    return "var hq_str_" + std::string(code) + "=\"\";\n";
}
