#include "portfolio/placement.h"

#include <algorithm>

namespace {

constexpr int kStrip = 3;
constexpr int kListLeft = -1;
constexpr int kListTop = 70;

bool mouseOffHorizontally(int mouseX, int left, int width) {
    return mouseX < left || mouseX > left + width;
}

bool mouseOffVertically(int mouseY, int top, int height) {
    return mouseY < top || mouseY > top + height;
}

} // namespace

WindowPlacement dockMonitorToEdges(WindowPlacement w, const ScreenAndMouse& s) {
    const int sw = s.screenWidth, sh = s.screenHeight, mx = s.mouseX, my = s.mouseY;
    if (w.left < 0 && w.top < 0) { // top-left corner
        w.left = 0;
        w.top = 1;
    }
    if (w.left >= sw - w.width && w.top < 0) { // top-right corner
        w.left = sw - w.width - 1;
        w.top = 0;
    }
    if (w.top < 0 && w.left < mx && mx < w.left + w.width && my < kStrip) { // top reveal
        w.top = 0;
    }
    if (w.top <= 0 && 0 < w.left && w.left < sw - w.width &&
        (mouseOffHorizontally(mx, w.left, w.width) || my > w.top + w.height)) { // top hide
        w.top = kStrip - w.height;
    }
    if (w.left < 0 && w.top < my && my < w.top + w.height && mx < kStrip) { // left reveal
        w.left = 0;
    }
    // The left rule compares the mouse with the window's width, not its right edge: a docked
    // window starts at 0 (or hides left of it), where the two are the same or the width is
    // the more generous bound.
    if (w.left <= 0 && 0 < w.top && w.top < sh - w.height &&
        (mouseOffVertically(my, w.top, w.height) || mx > w.width)) { // left hide
        w.left = kStrip - w.width;
    }
    if (w.left > sw - w.width && mx > sw - kStrip && w.top < my &&
        my < w.top + w.height) { // right reveal
        w.left = sw - w.width;
    }
    if (w.left >= sw - w.width && 0 < w.top && w.top < sh - w.height &&
        (mouseOffVertically(my, w.top, w.height) || mx < sw - w.width)) { // right hide
        w.left = sw - kStrip;
    }
    return w;
}

WindowPlacement bossKeyPlacement(WindowPlacement window, int screenWidth, int screenHeight) {
    window.left = screenWidth - window.width;
    window.top = screenHeight / 4;
    return window;
}

WindowPlacement bossKeyHiddenPlacement(WindowPlacement window, int screenWidth, int screenHeight) {
    window = bossKeyPlacement(window, screenWidth, screenHeight);
    window.left = screenWidth - kStrip;
    return window;
}

bool showsMoreThanTheStrip(const WindowPlacement& window, int screenWidth) {
    return window.left < screenWidth - kStrip;
}

WindowPlacement initialMonitorPlacement(int width, int height, int screenWidth) {
    return {screenWidth - width - 100, 100, width, height};
}

WindowPlacement monitorListGeometry(int clientWidth, int clientHeight) {
    return {kListLeft, kListTop, clientWidth, std::max(0, clientHeight - kListTop)};
}
