// One monitor refresh (every request of it, then building the rows) for 1, 10, 100 and 200
// holdings against the loopback simulator at 0, 20 and 50 ms latency per answer, next to the
// bound of the designed one-by-one order, 2 × N × latency (a quote and the index per holding).
// Run: build/bench/monitor_refresh_bench
#include "platform/deployment.h"
#include "portfolio/monitor_refresh.h"
#include "support/sim_process.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

// One simulator per latency, started on first use and kept for the whole run.
SimProcess& simulator(int latencyMs) {
    static std::map<int, std::unique_ptr<SimProcess>> running;
    auto& sim = running[latencyMs];
    if (!sim) {
        sim = std::make_unique<SimProcess>(
            std::vector<std::string>{"--latency", std::to_string(latencyMs)});
    }
    return *sim;
}

std::vector<Holding> holdings(std::size_t count) {
    const char* codes[] = {"sh601988", "sz000858", "sh600519", "sz000001", "sz300750"};
    std::vector<Holding> list;
    for (std::size_t i = 0; i < count; ++i) {
        list.push_back({codes[i % std::size(codes)], "10.5", "1000"});
    }
    return list;
}

void monitorRefresh(benchmark::State& state) {
    auto count = static_cast<std::size_t>(state.range(0));
    int latencyMs = static_cast<int>(state.range(1));
    SimProcess& sim = simulator(latencyMs);
    if (!sim.started()) {
        state.SkipWithError("the simulator did not start");
        return;
    }
    Deployment standIn = deployment();
    standIn.serviceBase = sim.baseUrl();
    replaceDeployment(standIn);
    std::vector<Holding> list = holdings(count);
    RefreshRequest request = refreshRequestFor(list);
    for (auto _ : state) {
        MonitorRefresh refresh = buildMonitorRefresh(list, fetchRefreshReplies(request));
        if (refresh.rows.size() != count + 1 || refresh.rows.front()[1] == "--") {
            state.SkipWithError("a quote was missing");
            return;
        }
        benchmark::DoNotOptimize(refresh);
    }
    state.counters["sequential_bound_ms"] = 2.0 * static_cast<double>(count) * latencyMs;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}

} // namespace

BENCHMARK(monitorRefresh)
    ->ArgNames({"holdings", "latencyMs"})
    ->ArgsProduct({{1, 10, 100, 200}, {0, 20, 50}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
