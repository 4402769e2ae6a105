#pragma once

#include <functional>

// The monitor window reports its life here, so the holdings editor, the tray and the exit
// routine can ask about it without knowing the window. Until a window registers, none exists.
struct MonitorWindowControl {
    std::function<void()> show;  // make it visible again after the main window was restored
    std::function<void()> close; // destroy it
};

void registerMonitorWindow(MonitorWindowControl control);
void unregisterMonitorWindow();

bool monitorWindowExists();

// Both do nothing while no monitor window exists.
void showMonitorWindow();
void closeMonitorWindow();
