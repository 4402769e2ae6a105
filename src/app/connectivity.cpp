#include "app/connectivity.h"

#include "market/http_fetch.h"
#include "market/quote_urls.h"
#include "platform/net_check.h"

namespace {

constexpr std::chrono::seconds kConnectLimit{5};

} // namespace

bool checkNetwork() {
    std::string page = probePageUrl();
    if (!canConnect(urlHost(page), urlPort(page), kConnectLimit)) {
        return false;
    }
    std::string body = httpFetch(page);
    std::string marker = probeMarker();
    return !body.empty() && !marker.empty() && body.find(marker) != std::string::npos;
}

NetworkStatus networkStatusFor(bool networkWorks) {
    if (networkWorks) {
        return {"网络正常", 0x008000};
    }
    return {"网络异常[程序可能会运行报错，请检查您的电脑网络]", 0xFF0000};
}

// What the watch shares with its probes, which may outlive it: they only ever see this.
struct NetworkWatch::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    bool stopped = false;
    int running = 0;
    ResultSink sink;
};

NetworkWatch::NetworkWatch(ResultSink onResult, std::chrono::milliseconds interval, Probe probe,
                           int maxProbes)
    : m_shared(std::make_shared<Shared>()), m_interval(interval), m_probe(std::move(probe)),
      m_maxProbes(maxProbes) {
    m_shared->sink = std::move(onResult);
    m_watch = std::thread([this] { run(); });
}

NetworkWatch::~NetworkWatch() {
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->stopped = true;
    }
    m_shared->wake.notify_all();
    m_watch.join();
}

void NetworkWatch::run() {
    std::unique_lock lock(m_shared->mutex);
    while (!m_shared->wake.wait_for(lock, m_interval, [this] { return m_shared->stopped; })) {
        if (m_shared->running >= m_maxProbes) {
            continue; // the network is that slow; a further probe would only pile up
        }
        ++m_shared->running;
        // A probe may hang in a request for its full time-out; it is detached so that neither
        // the watch nor the program's exit waits for it, and it reports only while the watch
        // still exists.
        std::thread([shared = m_shared, probe = m_probe] {
            bool works = probe();
            std::lock_guard guard(shared->mutex);
            --shared->running;
            if (!shared->stopped) {
                shared->sink(works);
            }
        }).detach();
    }
}
