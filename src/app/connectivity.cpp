/*
 * Probes the network with a TCP connection to the probe page's host, then fetches that page and
 * looks for the marker phrase. It also maps the probe result to the status line's text and colour.
 */
#include "app/connectivity.h"

#include "market/http_fetch.h"
#include "market/quote_urls.h"
#include "platform/net_check.h"

namespace {

constexpr std::chrono::seconds kConnectLimit{5}; // within kProbeTimeLimit

} // namespace

bool checkNetwork(std::stop_token stop) {
    // The deadline is fixed before connecting, so the connection time counts against
    // kProbeTimeLimit as well.
    auto deadline = std::chrono::steady_clock::now() + kProbeTimeLimit;
    std::string page = probePageUrl();
    if (!canConnect(urlHost(page), urlPort(page), kConnectLimit, stop)) {
        return false;
    }
    std::string body = httpFetch(page, {.stop = stop, .deadline = deadline});
    std::string marker = probeMarker();
    // An empty marker always fails, so a probe never passes when no marker is set.
    return !body.empty() && !marker.empty() && body.find(marker) != std::string::npos;
}

NetworkStatus networkStatusFor(bool networkWorks) {
    if (networkWorks) {
        return {"网络正常", 0x008000};
    }
    return {"网络异常[程序可能会运行报错，请检查您的电脑网络]", 0xFF0000};
}
