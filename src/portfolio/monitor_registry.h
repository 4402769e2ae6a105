#pragma once

#include <functional>

// The monitor window reports its life here, so the holdings editor, the tray and the exit
// routine can ask about it without knowing the window. Until a window registers, none exists.
struct MonitorWindowControl {
    std::function<void()> show;   // make it visible again after the main window was restored
    std::function<void()> close;  // destroy it
    std::function<void()> park{}; // move it to the boss key's place at the right screen edge
};

void registerMonitorWindow(MonitorWindowControl control);
void unregisterMonitorWindow();

bool monitorWindowExists();

// All three do nothing while no monitor window exists.
void showMonitorWindow();
void closeMonitorWindow();
void parkMonitorWindow();
