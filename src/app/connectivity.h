#pragma once

#include "ui/rgb.h"

#include <chrono>
#include <stop_token>
#include <string>

// A probe takes no longer than this in all: one that has not seen the marker by then (a
// server trickling its page) has failed, so the status line tells the truth.
inline constexpr std::chrono::seconds kProbeTimeLimit{10};

// True when the probe site can be reached and its home page carries the marker phrase. Any
// failure (no route, refused, time-out, empty or foreign page, a stop request, more than
// kProbeTimeLimit) is false. Blocks; any thread.
bool checkNetwork(std::stop_token stop = {});

// The status line's text and colour (0xRRGGBB) for a probe result.
struct NetworkStatus {
    std::string text;
    Rgb rgb;
};
NetworkStatus networkStatusFor(bool networkWorks);

// The status line while the first probe runs: the window is up, the network not yet known.
inline const NetworkStatus kProbingStatus{"正在检测网络…", 0x808080};

// The watch probes the network again every interval, each probe on its own job without waiting
// for the ones before it, so a slow probe never delays the watch; but while this many still run
// the network is that slow, and a further probe would only pile up.
inline constexpr std::chrono::seconds kNetworkWatchInterval{10};
inline constexpr int kMaxProbesAtOnce = 3;
