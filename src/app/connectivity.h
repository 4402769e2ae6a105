#pragma once

#include "ui/rgb.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// True when the probe site can be reached and its home page carries the marker phrase. Any
// failure (no route, refused, time-out, empty or foreign page) is false. Blocks; any thread.
bool checkNetwork();

// The status line's text and colour (0xRRGGBB) for a probe result.
struct NetworkStatus {
    std::string text;
    Rgb rgb;
};
NetworkStatus networkStatusFor(bool networkWorks);

// Probes the network again and again in the background: every `interval` a new short-lived
// probe starts without waiting for the ones before it, so a slow probe never delays the
// watch, but never more than `maxProbes` run at once. Results go to `onResult` from the probe
// threads. Destroying the watch stops it at once: no result is delivered afterwards, and no
// probe thread keeps the process alive.
class NetworkWatch {
public:
    using Probe = std::function<bool()>;
    using ResultSink = std::function<void(bool)>;

    NetworkWatch(ResultSink onResult, std::chrono::milliseconds interval = std::chrono::seconds(10),
                 Probe probe = checkNetwork, int maxProbes = 3);
    ~NetworkWatch();
    NetworkWatch(const NetworkWatch&) = delete;
    NetworkWatch& operator=(const NetworkWatch&) = delete;

private:
    struct Shared;
    void run();

    std::shared_ptr<Shared> m_shared;
    std::chrono::milliseconds m_interval;
    Probe m_probe;
    int m_maxProbes;
    std::thread m_watch;
};
