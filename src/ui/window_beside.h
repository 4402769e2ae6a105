#pragma once

// Where a secondary window opens so it covers none of the window it belongs to.
struct ScreenRect {
    int left, top, width, height;
    bool operator==(const ScreenRect&) const = default;
};

// A window of width × height beside `owner`: right of it when it fits on `screen`, else left
// of it, else at the screen's right edge; level with the owner's top; always on the screen.
ScreenRect besideWindow(const ScreenRect& owner, int width, int height, const ScreenRect& screen);
