// One monitor refresh (every request of it, then building the rows) for 1 to 500 holdings
// against the loopback simulator at 0, 20 and 50 ms latency per answer, next to one round trip
// at the same latency: a single quote asked and answered.
// Run: build/bench/monitor_refresh_bench
#include "bench_holdings.h"
#include "market/http_request.h"
#include "market/quote_urls.h"
#include "platform/deployment.h"
#include "portfolio/monitor_refresh.h"
#include "support/sim_process.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

// One simulator per latency, started on first use and kept for the whole run; the deployment
// points at it.
bool useSimulator(benchmark::State& state, int latencyMs) {
    static std::map<int, std::unique_ptr<SimProcess>> running;
    auto& sim = running[latencyMs];
    if (!sim) {
        sim = std::make_unique<SimProcess>(
            std::vector<std::string>{"--latency", std::to_string(latencyMs)});
    }
    if (!sim->started()) {
        state.SkipWithError("the simulator did not start");
        return false;
    }
    Deployment standIn = deployment();
    standIn.serviceBase = sim->baseUrl();
    replaceDeployment(standIn);
    return true;
}

void monitorRefresh(benchmark::State& state) {
    auto count = static_cast<std::size_t>(state.range(0));
    if (!useSimulator(state, static_cast<int>(state.range(1)))) {
        return;
    }
    std::vector<Holding> list = benchHoldings(count);
    RefreshRequest request = refreshRequestFor(list);
    for (auto _ : state) {
        MonitorRefresh refresh = buildMonitorRefresh(list, fetchRefreshReplies(request));
        if (refresh.rows.size() != count + 1 || refresh.rows[count - 1][1] == "--") {
            state.SkipWithError("a quote was missing");
            return;
        }
        benchmark::DoNotOptimize(refresh);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}

void oneRoundTrip(benchmark::State& state) {
    if (!useSimulator(state, static_cast<int>(state.range(0)))) {
        return;
    }
    std::string url = tencentQuoteUrl("sh600000");
    for (auto _ : state) {
        benchmark::DoNotOptimize(httpGetBytes(url));
    }
}

} // namespace

BENCHMARK(oneRoundTrip)
    ->ArgName("latencyMs")
    ->Arg(0)
    ->Arg(20)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(monitorRefresh)
    ->ArgNames({"holdings", "latencyMs"})
    ->ArgsProduct({{1, 10, 100, 200, 500}, {0, 20, 50}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
