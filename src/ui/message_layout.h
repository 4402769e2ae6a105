#pragma once

#include <string_view>

// The message window is designed for three lines of 44 GBK bytes; a longer text makes it
// taller by 16 pixels a line. The window grows downwards by `extraHeight` and moves up by
// `moveUp` so it stays about where it was; the buttons move down with the bottom edge.
struct MessageGrowth {
    int extraHeight = 0;
    int moveUp = 0;
};

MessageGrowth messageWindowGrowth(std::string_view utf8Text);
