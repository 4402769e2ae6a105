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
};

// sz002999 is made up: its name's first character is GBK B3 7E, so every reply for it holds a
// "~" byte inside the name, which catches a client that cuts the reply before decoding it.
constexpr std::array kKnown = {
    KnownSecurity{"sh601988", "中国银行", false, 5.48},
    KnownSecurity{"sz000858", "五粮液", false, 152.30},
    KnownSecurity{"sh000001", "上证指数", true, 3085.52},
    KnownSecurity{"sh600519", "贵州茅台", false, 1688.00},
    KnownSecurity{"sz000001", "平安银行", false, 10.95},
    KnownSecurity{"sz399001", "深证成指", true, 9562.18},
    KnownSecurity{"hk00700", "腾讯控股", false, 380.20},
    KnownSecurity{"sz002999", "硚口精工", false, 18.88},
};

struct ExchangeShape {
    std::string_view prefix;
    std::size_t digits;
    Exchange exchange;
    std::string_view indexLead; // digits that start an index code on this exchange
};

constexpr std::array kExchanges = {
    ExchangeShape{"sh", 6, Exchange::Shanghai, "000"},
    ExchangeShape{"sz", 6, Exchange::Shenzhen, "399"},
    ExchangeShape{"bj", 6, Exchange::Beijing, "899"},
    ExchangeShape{"hk", 5, Exchange::HongKong, ""},
};

constexpr std::array<std::string_view, 30> kSyllables = {
    "华", "信", "科", "达", "通", "天", "宏", "远", "新", "海", "瑞", "安", "恒", "泰", "金",
    "龙", "盛", "光", "明", "中", "东", "南", "兴", "正", "德", "嘉", "利", "硚", "鑫", "源",
};
constexpr std::array<std::string_view, 10> kSuffixes = {
    "科技", "股份", "电子", "医药", "能源", "银行", "控股", "材料", "智能", "传媒",
};

bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

double roundCents(double value) {
    return std::round(value * 100.0) / 100.0;
}

std::string generatedName(std::string_view code, bool isIndex) {
    std::uint64_t hash = hashText(code);
    std::string name(kSyllables[hash % kSyllables.size()]);
    name += kSyllables[(hash / kSyllables.size()) % kSyllables.size()];
    name += isIndex ? "指数" : kSuffixes[(hash >> 20) % kSuffixes.size()];
    return name;
}

std::optional<Security> shapedSecurity(std::string_view code) {
    for (const auto& shape : kExchanges) {
        std::string_view digits = code.substr(std::min(code.size(), shape.prefix.size()));
        if (!code.starts_with(shape.prefix) || digits.size() != shape.digits ||
            !allDigits(digits)) {
            continue;
        }
        Security security;
        security.code = std::string(code);
        security.digits = std::string(digits);
        security.exchange = shape.exchange;
        security.isIndex = !shape.indexLead.empty() && digits.starts_with(shape.indexLead);
        security.name = generatedName(code, security.isIndex);
        std::uint64_t hash = hashText(code, 7);
        security.previousClose = security.isIndex
                                     ? 1000.0 + static_cast<double>(hash % 400000) / 100
                                     : 3.0 + static_cast<double>(hash % 9700) / 100;
        return security;
    }
    return std::nullopt;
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
            auto security = shapedSecurity(code);
            security->name = std::string(known.name);
            security->isIndex = known.isIndex;
            security->previousClose = known.previousClose;
            return security;
        }
    }
    return shapedSecurity(code);
}

PriceBook::Walk& PriceBook::walkOf(const Security& security) {
    // Every code ever asked for keeps its walk; a client looping over made-up codes must not
    // grow the simulator without end, so past a bound the book starts afresh.
    constexpr std::size_t kMaxWalks = 4096;
    auto found = m_walks.find(security.code);
    if (found != m_walks.end()) {
        return found->second;
    }
    if (m_walks.size() >= kMaxWalks) {
        m_walks.clear();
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
