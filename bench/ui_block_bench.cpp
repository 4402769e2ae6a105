// The longest time the user-interface thread is blocked while a real monitor window refreshes
// 100 holdings against the loopback simulator at 50 ms latency per answer. A 1 ms heartbeat
// timer runs on the window's thread; the largest gap between two of its ticks, less the 1 ms
// it waits, is the longest block. Prints "show_ms=X ui_block_ms=Y" for the window's first
// frames, then "refresh_ms=X ui_block_ms=Y" for each of a few refreshes. Run under a display
// (xvfb-run -a) or with QT_QPA_PLATFORM=offscreen.
#include "bench_holdings.h"
#include "platform/deployment.h"
#include "portfolio/gui/monitor_window.h"
#include "support/sim_process.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

constexpr std::size_t kHoldings = 100;
constexpr int kLatencyMs = 50;
constexpr int kRefreshes = 3;
constexpr int kShowSettleMs = 300;

} // namespace

int main(int argc, char* argv[]) {
    std::string home = std::filesystem::temp_directory_path() / "lanhu-ui-block-bench";
    std::filesystem::create_directories(home);
    Deployment standIn = deployment();
    standIn.programHome = home;
    SimProcess sim({"--latency", std::to_string(kLatencyMs)});
    if (!sim.started()) {
        std::fprintf(stderr, "ui_block_bench: the simulator did not start\n");
        return 1;
    }
    standIn.serviceBase = sim.baseUrl();
    // Measured at any hour, not only while the exchanges trade.
    standIn.marketHours = "ignore";
    replaceDeployment(standIn);
    QApplication app(argc, argv);
    MonitorWindow window({[] { return benchHoldings(kHoldings); }, false, {}, {}});

    QElapsedTimer clock;
    qint64 lastBeat = 0;
    qint64 longestGapNs = 0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        qint64 now = clock.nsecsElapsed();
        longestGapNs = std::max(longestGapNs, now - lastBeat);
        lastBeat = now;
    });
    // Runs `activity` under the heartbeat and prints how long it took and its longest block.
    auto measure = [&](const char* what, const std::function<void()>& activity) {
        clock.start();
        lastBeat = 0;
        longestGapNs = 0;
        heartbeat.start(1);
        activity();
        // One more beat, so a block at the very end counts too.
        QEventLoop settle;
        QTimer::singleShot(5, &settle, &QEventLoop::quit);
        settle.exec();
        heartbeat.stop();
        double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6 - 5;
        double blockMs = std::max(0.0, static_cast<double>(longestGapNs) / 1e6 - 1);
        std::printf("%s_ms=%.1f ui_block_ms=%.2f\n", what, ms, blockMs);
    };
    // The window's first frames, before its first refresh: polishing and painting the list.
    measure("show", [&] {
        window.show();
        QEventLoop shown;
        QTimer::singleShot(kShowSettleMs, &shown, &QEventLoop::quit);
        shown.exec();
    });
    for (int i = 0; i < kRefreshes; ++i) {
        measure("refresh", [&] {
            QEventLoop loop;
            QObject::connect(&window, &MonitorWindow::refreshed, &loop, &QEventLoop::quit);
            window.refreshMonitor();
            loop.exec();
        });
    }
    window.close();
    return 0;
}
