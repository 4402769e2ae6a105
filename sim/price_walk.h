#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The securities the simulator knows and the seeded random walk their prices follow. The
// same seed gives the same prices for the same sequence of requests, so a test can rerun.

enum class Exchange { Shanghai, Shenzhen, Beijing, HongKong };

struct Security {
    std::string code;        // as requested, e.g. "sh601988"
    std::string digits;      // "601988"
    std::string name;        // UTF-8
    std::string englishName; // Hong Kong only: Sina's layout for them starts with it
    Exchange exchange = Exchange::Shanghai;
    bool isIndex = false;
    double previousClose = 0;
};

// The fixed list of securities the simulator knows: the program's samples, the main indexes,
// a few dozen mainland shares and funds and a few Hong Kong shares, with their real names.
// Anything else, upper-case prefixes included, is unknown as it is to the real services.
std::optional<Security> findSecurity(std::string_view code);

// Today's session so far.
struct QuoteState {
    double previousClose = 0;
    double open = 0;
    double price = 0;
    double high = 0;
    double low = 0;
    std::int64_t volumeShares = 0;
    double amountYuan = 0;
};

struct Bar {
    double open = 0;
    double close = 0;
    double high = 0;
    double low = 0;
};

enum class ChartPeriod { Day, Week, Month };

// A small deterministic generator (splitmix64): the same numbers on every platform, unlike
// the standard distributions.
class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next();
    int between(int low, int high); // inclusive
    double unit();                  // [0, 1)

private:
    std::uint64_t m_state;
};

std::uint64_t hashText(std::string_view text, std::uint64_t seed = 0);

class PriceBook {
public:
    explicit PriceBook(std::uint64_t seed) : m_seed(seed) {}

    // One step of the code's walk; the Tencent quote, which the monitor polls, moves it.
    QuoteState advance(const Security& security);
    // The state as it stands, for the Sina quote and the charts.
    QuoteState current(const Security& security);

    // Past bars ending at the current price, and today's minute line from the open to it.
    std::vector<Bar> history(const Security& security, ChartPeriod period, std::size_t count);
    std::vector<double> intraday(const Security& security, std::size_t count);

private:
    struct Walk {
        QuoteState state;
        SeededRandom random;
    };
    Walk& walkOf(const Security& security);

    std::mutex m_mutex;
    std::uint64_t m_seed;
    std::unordered_map<std::string, Walk> m_walks;
};
