// Fault drill for the two places that ask the quote services: one monitor refresh of many
// holdings and one stock query, each against every way a service can fail (no server, a
// server that never answers, a reply cut inside a GBK character, an empty 200, garbage, a
// 50 MB reply, a 404, a redirect loop, a server that sends one byte a second), then against a
// healthy service again. Neither may take longer than its time limit. Each mode runs in a
// child process so its peak memory is its own.
//
// usage: refresh_fault_drill [HOLDINGS] [MODE ...]

#include "market/stock_query.h"
#include "platform/deployment.h"
#include "portfolio/monitor_refresh.h"
#include "support/capture_server.h"
#include "support/sim_process.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const std::vector<std::string> kAllModes = {"refused",  "silent",        "cut",
                                            "empty",    "garbage",       "oversized",
                                            "notfound", "redirect-loop", "trickle"};

// What a refresh or a query may take beyond its limit: the stop check's second and start-up.
constexpr double kLimitSlackSeconds = 2.0;
const std::vector<std::string> kCodes = {"sh601988", "sz000858", "sh600519", "sz000001",
                                         "sh600036"};

std::vector<Holding> holdings(int count) {
    std::vector<Holding> rows;
    for (int i = 0; i < count; ++i) {
        rows.push_back({kCodes[static_cast<std::size_t>(i) % kCodes.size()], "5.2", "1000"});
    }
    return rows;
}

struct RefreshOutcome {
    bool aligned = true; // one row per holding, in order, then the total
    int realQuotes = 0;  // rows with a price
    double seconds = 0;
    std::string total;
};

RefreshOutcome refreshOnce(const std::vector<Holding>& rows) {
    auto start = Clock::now();
    MonitorRefresh refresh =
        buildMonitorRefresh(rows, fetchRefreshReplies(refreshRequestFor(rows)));
    RefreshOutcome outcome;
    outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    outcome.aligned = refresh.rows.size() == rows.size() + 1;
    for (std::size_t i = 0; outcome.aligned && i < rows.size(); ++i) {
        bool missing = refresh.rows[i][1] == "--";
        outcome.realQuotes += missing ? 0 : 1;
        // A missing row names its holding; a real one names the stock.
        outcome.aligned = !missing || refresh.rows[i][0] == rows[i].code;
    }
    if (outcome.aligned) {
        outcome.total = refresh.rows.back()[3];
    }
    return outcome;
}

// What one mode did, written by the child for the parent.
struct ModeResult {
    double refreshSeconds;
    int realQuotes;
    int aligned;
    int totalIsZero;
    double querySeconds;
    int queryGaveQuote;
    int recovered;
};

void useServiceBase(const std::string& base) {
    Deployment standIn = deployment();
    standIn.serviceBase = base;
    replaceDeployment(standIn);
}

ModeResult runMode(const std::string& mode, int holdingCount) {
    std::string base;
    std::unique_ptr<SimProcess> faulty;
    if (mode == "refused") {
        base = CaptureServer::closedBaseUrl();
    } else {
        faulty = std::make_unique<SimProcess>(std::vector<std::string>{"--fault", mode});
        base = faulty->baseUrl();
    }
    useServiceBase(base);
    std::vector<Holding> rows = holdings(holdingCount);
    RefreshOutcome refresh = refreshOnce(rows);

    auto queryStart = Clock::now();
    bool queryGaveQuote = fetchStockQuery(stockQueryUrls("sh601988", ChartKind::Daily)).has_value();
    double querySeconds = std::chrono::duration<double>(Clock::now() - queryStart).count();

    SimProcess healthy;
    useServiceBase(healthy.baseUrl());
    RefreshOutcome after = refreshOnce(rows);
    bool recovered = after.aligned && after.realQuotes == holdingCount &&
                     fetchStockQuery(stockQueryUrls("sh601988", ChartKind::Daily)).has_value();
    return {refresh.seconds,
            refresh.realQuotes,
            refresh.aligned ? 1 : 0,
            refresh.total == "0" ? 1 : 0,
            querySeconds,
            queryGaveQuote ? 1 : 0,
            recovered ? 1 : 0};
}

} // namespace

int main(int argc, char** argv) {
    int holdingCount = argc > 1 ? std::atoi(argv[1]) : 20;
    std::vector<std::string> modes(argv + std::min(argc, 2), argv + argc);
    if (modes.empty()) {
        modes = kAllModes;
    }
    std::printf("%-14s %9s %7s %8s %6s %9s %6s %8s %9s %8s\n", "mode", "refresh s", "quotes",
                "aligned", "total", "query s", "quote", "in time", "recovers", "peak MB");
    int failures = 0;
    for (const std::string& mode : modes) {
        int channel[2];
        if (::pipe(channel) != 0) {
            return 2;
        }
        pid_t child = ::fork();
        if (child == 0) {
            ::close(channel[0]);
            ModeResult result = runMode(mode, holdingCount);
            [[maybe_unused]] auto n = ::write(channel[1], &result, sizeof result);
            ::_exit(0);
        }
        ::close(channel[1]);
        ModeResult result{};
        bool reported = ::read(channel[0], &result, sizeof result) == sizeof result;
        ::close(channel[0]);
        int status = 0;
        rusage usage{};
        ::wait4(child, &status, 0, &usage);
        // Nothing came back, or a quote appeared out of a broken reply, or the rows slipped,
        // or the program did not come back when the service did.
        // Or either took longer than its limit.
        bool inTime = result.refreshSeconds <=
                          static_cast<double>(kRefreshTimeLimit.count()) + kLimitSlackSeconds &&
                      result.querySeconds <=
                          static_cast<double>(kQueryTimeLimit.count()) + kLimitSlackSeconds;
        bool ok = reported && WIFEXITED(status) && result.aligned && result.realQuotes == 0 &&
                  result.totalIsZero && !result.queryGaveQuote && inTime && result.recovered;
        failures += ok ? 0 : 1;
        std::printf("%-14s %9.2f %7d %8s %6s %9.2f %6s %8s %9s %8.1f%s\n", mode.c_str(),
                    result.refreshSeconds, result.realQuotes, result.aligned ? "yes" : "NO",
                    result.totalIsZero ? "0" : "WRONG", result.querySeconds,
                    result.queryGaveQuote ? "YES" : "none", inTime ? "yes" : "NO",
                    result.recovered ? "yes" : "NO", static_cast<double>(usage.ru_maxrss) / 1024.0,
                    ok ? "" : "   <- failed");
    }
    return failures == 0 ? 0 : 1;
}
