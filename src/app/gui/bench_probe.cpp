/*
 * When the deployment names a bench-probe mode, prints monotonic timestamps to stdout: one at the
 * main window's first paint and one at a monitor's first refresh. The "first-frame" mode quits
 * after the first mark and the "monitor" mode after the second; any other non-empty mode prints
 * both marks and keeps running. After the first paint, FirstPaint starts monitoring at once if the
 * network probe has already passed, or otherwise when it passes. The window is its Qt parent and
 * deletes it.
 */
#include "app/gui/bench_probe.h"

#include "app/gui/main_window.h"
#include "platform/deployment.h"
#include "portfolio/gui/monitor_window.h"

#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <time.h>

namespace {

void printMark(const char* name) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Nanoseconds from an arbitrary monotonic origin; only the difference between two marks means
    // anything.
    long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    std::printf("%s %lld\n", name, ns);
    std::fflush(stdout);
}

class FirstPaint : public QObject {
public:
    FirstPaint(MainWindow* window, std::string mode)
        : QObject(window), m_window(window), m_mode(std::move(mode)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Paint) {
            // The filter is removed at the first paint, so "first-frame" is printed only once.
            m_window->removeEventFilter(this);
            printMark("first-frame");
            // Queued, so the paint under way finishes first.
            QTimer::singleShot(0, m_window, [this] { afterFirstFrame(); });
        }
        // Returning false lets the paint go ahead as usual.
        return false;
    }

private:
    void afterFirstFrame() {
        if (m_mode == "first-frame") {
            m_window->exitProgram();
            return;
        }
        // The monitor needs the network, which the first probe may not have passed yet.
        if (m_window->networkWorks()) {
            startMonitor();
            return;
        }
        // The single-shot connection starts the monitor only at the first successful probe.
        connect(
            m_window, &MainWindow::startProbePassed, this, [this] { startMonitor(); },
            Qt::SingleShotConnection);
    }

    void startMonitor() {
        m_window->startMonitoringFromPage();
        // Each MonitorWindow found among the top-level windows after the start gets its own
        // single-shot connection to its first refresh.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* monitor = qobject_cast<MonitorWindow*>(widget)) {
                connect(
                    monitor, &MonitorWindow::refreshed, this, [this] { monitorRefreshed(); },
                    Qt::SingleShotConnection);
            }
        }
    }

    void monitorRefreshed() {
        printMark("monitor-refreshed");
        if (m_mode == "monitor") {
            m_window->exitProgram();
        }
    }

    MainWindow* m_window;
    std::string m_mode;
};

} // namespace

void installBenchProbe(MainWindow* window) {
    std::string mode = deployment().benchProbe;
    if (!mode.empty()) {
        // Not leaked: the window is the object's Qt parent and deletes it.
        new FirstPaint(window, std::move(mode));
    }
}
