/*
 * Places a secondary window 8 pixels to the right or left of its owner and keeps it inside the
 * screen rectangle.
 */
#include "ui/window_beside.h"

#include <algorithm>

namespace {

constexpr int kGap = 8;

int clampedInto(int position, int size, int start, int length) {
    // Limits position to [start, start+length-size]. When the window is larger than length, start
    // wins, so its left or top edge stays visible.
    return std::max(start, std::min(position, start + length - size));
}

} // namespace

ScreenRect besideWindow(const ScreenRect& owner, int width, int height, const ScreenRect& screen) {
    int screenRight = screen.left + screen.width;
    int right = owner.left + owner.width + kGap;
    int left = owner.left - kGap - width;
    // Example: owner from 0 to 800, width 300, screen 1000 wide. Right at 808 overflows and left
    // at -308 is off screen, so x = 700.
    int x = right + width <= screenRight ? right : left >= screen.left ? left : screenRight - width;
    return ScreenRect{
        .left = clampedInto(x, width, screen.left, screen.width),
        .top = clampedInto(owner.top, height, screen.top, screen.height),
        .width = width,
        .height = height,
    };
}
