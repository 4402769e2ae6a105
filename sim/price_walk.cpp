#include "price_walk.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct KnownSecurity {
    std::string_view code;
    std::string_view name;
    bool isIndex;
    double previousClose;
    std::string_view englishName = {}; // Hong Kong only
};

constexpr bool kIndex = true;
constexpr bool kListed = false;

// The securities the simulator lists: the program's samples, the main indexes, a few dozen
// shares and funds of the mainland exchanges and a few Hong Kong shares. Like the real
// services it knows nothing else, so a mistyped code gets their "no such code" answers.
// sz002999 is made up: its name's first character is GBK B3 7E, so every reply for it holds a
// "~" byte inside the name, which catches a client that cuts the reply before decoding it.
constexpr std::array kKnown = {
    // Indexes.
    KnownSecurity{"sh000001", "上证指数", kIndex, 3085.52},
    KnownSecurity{"sz399001", "深证成指", kIndex, 9562.18},
    KnownSecurity{"sz399006", "创业板指", kIndex, 1850.36},
    KnownSecurity{"sh000300", "沪深300", kIndex, 3552.17},
    KnownSecurity{"sh000016", "上证50", kIndex, 2451.80},
    KnownSecurity{"sh000688", "科创50", kIndex, 781.45},
    KnownSecurity{"sz399005", "中小100", kIndex, 5903.62},
    KnownSecurity{"bj899050", "北证50", kIndex, 902.33},
    // Shanghai shares.
    KnownSecurity{"sh601988", "中国银行", kListed, 5.48},
    KnownSecurity{"sh600519", "贵州茅台", kListed, 1688.00},
    KnownSecurity{"sh600036", "招商银行", kListed, 33.52},
    KnownSecurity{"sh600000", "浦发银行", kListed, 7.21},
    KnownSecurity{"sh601318", "中国平安", kListed, 45.63},
    KnownSecurity{"sh600030", "中信证券", kListed, 20.12},
    KnownSecurity{"sh600900", "长江电力", kListed, 27.85},
    KnownSecurity{"sh601398", "工商银行", kListed, 5.62},
    KnownSecurity{"sh601857", "中国石油", kListed, 8.54},
    KnownSecurity{"sh600276", "恒瑞医药", kListed, 45.07},
    KnownSecurity{"sh600887", "伊利股份", kListed, 28.03},
    KnownSecurity{"sh601012", "隆基绿能", kListed, 20.55},
    KnownSecurity{"sh688111", "金山办公", kListed, 280.10},
    KnownSecurity{"sh688981", "中芯国际", kListed, 45.20},
    // Shenzhen shares.
    KnownSecurity{"sz000858", "五粮液", kListed, 152.30},
    KnownSecurity{"sz000001", "平安银行", kListed, 10.95},
    KnownSecurity{"sz000002", "万科A", kListed, 7.83},
    KnownSecurity{"sz000333", "美的集团", kListed, 65.40},
    KnownSecurity{"sz000651", "格力电器", kListed, 38.16},
    KnownSecurity{"sz002415", "海康威视", kListed, 32.08},
    KnownSecurity{"sz002594", "比亚迪", kListed, 221.50},
    KnownSecurity{"sz300059", "东方财富", kListed, 13.52},
    KnownSecurity{"sz300750", "宁德时代", kListed, 190.66},
    KnownSecurity{"sz002999", "硚口精工", kListed, 18.88},
    // Beijing shares.
    KnownSecurity{"bj830799", "艾融软件", kListed, 25.10},
    KnownSecurity{"bj430047", "诺思兰德", kListed, 12.05},
    // Funds.
    KnownSecurity{"sh510300", "沪深300ETF", kListed, 3.61},
    KnownSecurity{"sh510050", "上证50ETF", kListed, 2.52},
    KnownSecurity{"sh588000", "科创50ETF", kListed, 0.95},
    KnownSecurity{"sh513050", "中概互联网ETF", kListed, 1.05},
    KnownSecurity{"sh511880", "银华日利", kListed, 100.51},
    KnownSecurity{"sz159915", "创业板ETF", kListed, 1.90},
    KnownSecurity{"sz159919", "沪深300ETF", kListed, 3.72},
    // Hong Kong shares.
    KnownSecurity{"hk00700", "腾讯控股", kListed, 380.20, "TENCENT"},
    KnownSecurity{"hk09988", "阿里巴巴-SW", kListed, 75.35, "BABA-SW"},
    KnownSecurity{"hk03690", "美团-W", kListed, 110.40, "MEITUAN-W"},
    KnownSecurity{"hk01810", "小米集团-W", kListed, 18.02, "XIAOMI-W"},
    KnownSecurity{"hk00941", "中国移动", kListed, 70.15, "CHINA MOBILE"},
    KnownSecurity{"hk00005", "汇丰控股", kListed, 65.25, "HSBC HOLDINGS"},
};

struct ExchangeShape {
    std::string_view prefix;
    Exchange exchange;
};

constexpr std::array kExchanges = {
    ExchangeShape{"sh", Exchange::Shanghai},
    ExchangeShape{"sz", Exchange::Shenzhen},
    ExchangeShape{"bj", Exchange::Beijing},
    ExchangeShape{"hk", Exchange::HongKong},
};

double roundCents(double value) {
    return std::round(value * 100.0) / 100.0;
}

Security securityOf(const KnownSecurity& known) {
    Security security;
    security.code = std::string(known.code);
    security.digits = std::string(known.code.substr(2));
    security.name = std::string(known.name);
    security.englishName = std::string(known.englishName);
    security.isIndex = known.isIndex;
    security.previousClose = known.previousClose;
    for (const auto& shape : kExchanges) {
        if (known.code.starts_with(shape.prefix)) {
            security.exchange = shape.exchange;
        }
    }
    return security;
}

// Stocks stop at ten percent either side of yesterday's close, as on the mainland exchanges.
constexpr double kPriceLimit = 0.10;

// Each quote moves the price by up to one percent, so within a minute of 5-second refreshes
// a line set half a percent from the price is usually crossed: a demo shows an alert firing.
void step(QuoteState& state, SeededRandom& random, bool isIndex) {
    double move = state.price * random.between(-50, 50) * 0.0002;
    double limitUp = state.previousClose * (1 + kPriceLimit);
    double limitDown = state.previousClose * (1 - kPriceLimit);
    state.price = std::clamp(roundCents(state.price + move), std::max(0.01, limitDown), limitUp);
    state.high = std::max(state.high, state.price);
    state.low = std::min(state.low, state.price);
    std::int64_t lots = random.between(1, isIndex ? 200000 : 2000);
    state.volumeShares += lots * 100;
    state.amountYuan += static_cast<double>(lots * 100) * state.price;
}

QuoteState openingState(const Security& security, SeededRandom& random) {
    QuoteState state;
    state.previousClose = security.previousClose;
    state.open = roundCents(security.previousClose * (1 + random.between(-10, 10) * 0.001));
    state.price = state.high = state.low = state.open;
    state.volumeShares = static_cast<std::int64_t>(random.between(1000, 50000)) * 100 *
                         (security.isIndex ? 1000 : 1);
    state.amountYuan = static_cast<double>(state.volumeShares) * state.open;
    return state;
}

double periodVolatility(ChartPeriod period) {
    constexpr std::array kVolatility = {0.015, 0.035, 0.07};
    return kVolatility[static_cast<std::size_t>(period)];
}

} // namespace

std::uint64_t SeededRandom::next() {
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

int SeededRandom::between(int low, int high) {
    auto span = static_cast<std::uint64_t>(high - low) + 1;
    return low + static_cast<int>(next() % span);
}

double SeededRandom::unit() {
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

std::uint64_t hashText(std::string_view text, std::uint64_t seed) {
    std::uint64_t hash = 0xCBF29CE484222325ULL ^ seed;
    for (char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
    }
    return hash;
}

std::optional<Security> findSecurity(std::string_view code) {
    for (const auto& known : kKnown) {
        if (known.code == code) {
            return securityOf(known);
        }
    }
    return std::nullopt;
}

PriceBook::Walk& PriceBook::walkOf(const Security& security) {
    // Only listed securities have walks, so the book stays as small as the list.
    auto found = m_walks.find(security.code);
    if (found != m_walks.end()) {
        return found->second;
    }
    SeededRandom random(hashText(security.code, m_seed));
    QuoteState state = openingState(security, random);
    return m_walks.emplace(security.code, Walk{state, random}).first->second;
}

QuoteState PriceBook::advance(const Security& security) {
    std::lock_guard lock(m_mutex);
    Walk& walk = walkOf(security);
    step(walk.state, walk.random, security.isIndex);
    return walk.state;
}

QuoteState PriceBook::current(const Security& security) {
    std::lock_guard lock(m_mutex);
    return walkOf(security).state;
}

std::vector<Bar> PriceBook::history(const Security& security, ChartPeriod period,
                                    std::size_t count) {
    double close = current(security).price;
    SeededRandom random(hashText(security.code, m_seed + 1 + static_cast<std::uint64_t>(period)));
    double volatility = periodVolatility(period);
    std::vector<Bar> bars(count);
    // Walk backwards from today's price so the last bar meets the quote.
    for (auto bar = bars.rbegin(); bar != bars.rend(); ++bar) {
        double change = (random.unit() * 2 - 1) * volatility;
        bar->close = close;
        bar->open = std::max(0.01, close / (1 + change));
        bar->high = std::max(bar->open, bar->close) * (1 + random.unit() * volatility / 2);
        bar->low = std::min(bar->open, bar->close) * (1 - random.unit() * volatility / 2);
        close = bar->open * (1 + (random.unit() * 2 - 1) * volatility / 5);
    }
    return bars;
}

std::vector<double> PriceBook::intraday(const Security& security, std::size_t count) {
    QuoteState state = current(security);
    SeededRandom random(hashText(security.code, m_seed + 9));
    std::vector<double> walk(count, 0.0);
    for (std::size_t i = 1; i < count; ++i) {
        walk[i] = walk[i - 1] + (random.unit() * 2 - 1) * state.open * 0.002;
    }
    // Bend the free walk so it starts at the open and ends at the current price.
    std::vector<double> line(count);
    double last = count > 1 ? static_cast<double>(count - 1) : 1.0;
    for (std::size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / last;
        line[i] = state.open + walk[i] - t * walk.back() + t * (state.price - state.open);
    }
    return line;
}
