#pragma once

// Where the monitor window goes: docking and hiding at the top, left and right screen edges,
// keeping a 3-pixel strip of a hidden window on screen, and the boss-key parking place.
struct WindowPlacement {
    int left, top, width, height;
};

struct ScreenAndMouse {
    int screenWidth, screenHeight;
    int mouseX, mouseY;
};

// One tick of the edge rules: the window's new position. Each rule sees the changes of the
// rules before it.
WindowPlacement dockMonitorToEdges(WindowPlacement window, const ScreenAndMouse& around);

// The boss key parks the monitor at the right screen edge, a quarter down the screen.
WindowPlacement bossKeyPlacement(WindowPlacement window, int screenWidth, int screenHeight);

// The boss key hides the monitor at once where the edge rules would hide the parked window on
// their next tick, whatever the mouse does: the strip at the right edge, a quarter down.
WindowPlacement bossKeyHiddenPlacement(WindowPlacement window, int screenWidth, int screenHeight);

// After the boss key: true when more of the window shows than the 3-pixel strip at the right
// edge (a window manager that keeps windows on screen, or edge hiding turned off).
bool showsMoreThanTheStrip(const WindowPlacement& window, int screenWidth);

// Where the monitor window opens: 100 pixels in from the right screen edge, 100 down.
WindowPlacement initialMonitorPlacement(int width, int height, int screenWidth);

// The monitor's list: from its fixed top down to the bottom of the window's client area and as
// wide as it, so its last row (the total) lies inside the window and can be scrolled to.
WindowPlacement monitorListGeometry(int clientWidth, int clientHeight);
