/*
 * Keeps the controls of at most one monitor window in one process-wide slot; registering fills or
 * replaces it, and show, close and park forward to it only while it and that callback are set.
 */
#include "portfolio/monitor_registry.h"

#include <optional>
#include <utility>

namespace {

std::optional<MonitorWindowControl>& registered() {
    // A function-local static: empty until something registers, and set up on first use.
    static std::optional<MonitorWindowControl> control;
    return control;
}

} // namespace

void registerMonitorWindow(MonitorWindowControl control) {
    registered() = std::move(control);
}

void unregisterMonitorWindow() {
    registered().reset();
}

bool monitorWindowExists() {
    return registered().has_value();
}

void showMonitorWindow() {
    if (registered() && registered()->show) {
        registered()->show();
    }
}

void closeMonitorWindow() {
    // The window unregisters itself while it closes, so the control is taken out first.
    std::optional<MonitorWindowControl> control = std::exchange(registered(), std::nullopt);
    if (control && control->close) {
        control->close();
    }
}

void parkMonitorWindow() {
    if (registered() && registered()->park) {
        registered()->park();
    }
}
