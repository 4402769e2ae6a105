#include "market/http_fetch.h"
#include "market/http_request.h"
#include "support/sim_process.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;

// A server that sends one byte a second passes every "too slow" rule of a transfer; the limit
// on the whole transfer (its own time-out, or the caller's deadline) ends it all the same, as a
// failure, long before the reply could be whole.
TEST(TransferLimits, TricklingServerCannotHoldATransferPastItsLimit) {
    SimProcess sim({"--fault", "trickle"});
    ASSERT_TRUE(sim.started());
    std::string url = sim.baseUrl() + "/q=sh601988";
    std::string status;
    struct Case {
        const char* name;
        std::function<std::string()> transfer;
        std::string expectedStatus;
    };
    const Case cases[] = {
        {"httpRequest, its own time-out",
         [&] { return httpRequest(url, {.timeoutSeconds = 2, .statusOut = &status}); },
         "712 服务器未响应!"},
        {"httpRequest, the caller's deadline",
         [&] {
             return httpRequest(url, {.statusOut = &status, .deadline = steady_clock::now() + 2s});
         },
         "712 服务器未响应!"},
        {"httpFetch, the caller's deadline",
         [&] { return httpFetch(url, {.deadline = steady_clock::now() + 2s}); }, ""},
        {"httpGetBytes, the caller's deadline",
         [&] { return httpGetBytes(url, {}, steady_clock::now() + 2s); }, ""},
    };
    for (const Case& c : cases) {
        status.clear();
        auto start = steady_clock::now();
        EXPECT_EQ(c.transfer(), "") << c.name;
        EXPECT_LT(steady_clock::now() - start, 6s) << c.name;
        EXPECT_EQ(status, c.expectedStatus) << c.name;
    }
}

} // namespace
