/*
 * Checks besideWindow, which places a window of a given width and height next to an owner
 * rectangle and keeps it on the given screen rectangle.
 */
#include "ui/window_beside.h"

#include <gtest/gtest.h>

namespace {

struct BesideCase {
    const char* what;
    ScreenRect owner;
    int expectedLeft;
    int expectedTop;
};

TEST(BesideWindow, RightOfTheOwnerElseLeftElseAtTheEdgeAlwaysOnScreen) {
    const ScreenRect screen{0, 0, 1920, 1040};
    // Worked cases: 100 + 800 + 8 = 908 fits on the right; 1000 − 356 − 8 = 636 goes on the left;
    // with neither side free, 1920 − 356 = 1564; top −50 is raised to 0; and 900 + 420 > 1040
    // gives 1040 − 420 = 620.
    const BesideCase cases[] = {
        {"room on the right", {100, 200, 800, 505}, 908, 200},
        {"no room on the right", {1000, 200, 800, 505}, 636, 200},
        {"room on neither side", {200, 100, 1600, 505}, 1564, 100},
        {"owner partly above the screen", {100, -50, 800, 505}, 908, 0},
        {"owner low on the screen", {100, 900, 800, 505}, 908, 620},
    };
    for (const BesideCase& c : cases) {
        ScreenRect placed = besideWindow(c.owner, 356, 420, screen);
        EXPECT_EQ(placed, (ScreenRect{c.expectedLeft, c.expectedTop, 356, 420})) << c.what;
    }
}

TEST(BesideWindow, ASecondScreenKeepsItsOwnOrigin) {
    const ScreenRect screen{1920, 0, 1280, 1024};
    // 2000 + 800 + 8 = 2808, and 2808 + 356 stays within 1920 + 1280, so the window goes right of
    // the owner on the second screen.
    ScreenRect placed = besideWindow({2000, 100, 800, 505}, 356, 420, screen);
    EXPECT_EQ(placed, (ScreenRect{2808, 100, 356, 420}));
}

} // namespace
