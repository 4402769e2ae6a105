// Requests per second of the three request operations against a loopback server, so a change
// that makes a refresh slower shows up here rather than in a test. Run: build/bench/http_bench
#include "market/http_fetch.h"
#include "market/http_request.h"
#include "support/capture_server.h"

#include <benchmark/benchmark.h>

namespace {

// About the size of one Tencent quote reply.
const std::string kQuoteReply = CaptureServer::reply(
    "200 OK", "Content-Type: text/html; charset=GBK\r\n", std::string(600, 'q'));

// One server for every benchmark and thread.
CaptureServer& quoteServer() {
    static CaptureServer server(kQuoteReply);
    return server;
}

void countRequests(benchmark::State& state) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void httpRequestQuote(benchmark::State& state) {
    std::string url = quoteServer().url("/q=sh600519");
    for (auto _ : state) {
        benchmark::DoNotOptimize(httpRequest(url));
    }
    countRequests(state);
}

void httpFetchQuote(benchmark::State& state) {
    std::string url = quoteServer().url("/list=sh600519");
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            httpFetch(url, {.headers = "Referer: https://finance.sina.com.cn"}));
    }
    countRequests(state);
}

void httpGetBytesQuote(benchmark::State& state) {
    CaptureServer& server = quoteServer();
    server.setKeepAlive(state.range(0) != 0);
    std::string url = server.url("/q=sh600519");
    for (auto _ : state) {
        benchmark::DoNotOptimize(httpGetBytes(url));
    }
    countRequests(state);
}

} // namespace

BENCHMARK(httpRequestQuote)->UseRealTime();
BENCHMARK(httpFetchQuote)->UseRealTime();
BENCHMARK(httpGetBytesQuote)->ArgName("keepAlive")->Arg(0)->Arg(1)->UseRealTime();
BENCHMARK(httpGetBytesQuote)->ArgName("keepAlive")->Arg(1)->Threads(2)->UseRealTime();

BENCHMARK_MAIN();
