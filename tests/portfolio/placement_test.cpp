/*
 * Checks the monitor window's placement helpers on a 1920 × 1080 screen. A rule table drives
 * dockMonitorToEdges case by case, the boss-key helpers are checked alone and then fed back
 * through one docking tick, and the list geometry is checked for several client sizes. The
 * expected numbers keep a 3-pixel strip of a hidden window on screen: 3 - kH gives a top of -342,
 * 3 - kW a left of -384, and 1920 - 3 gives a left of 1917 at the right edge.
 */
#include "portfolio/placement.h"

#include <gtest/gtest.h>

namespace {

// Window size in pixels used by every case; each hidden and shown position below is derived from
// it.
constexpr int kW = 387;
constexpr int kH = 345;

// One docking tick: the window's top-left corner and the mouse position go in, and only the corner
// is expected to move.
struct EdgeCase {
    const char* name;
    int left, top;
    int mouseX, mouseY;
    int expectedLeft, expectedTop;
};

// A 1920 × 1080 screen and the monitor's design size.
const EdgeCase kEdgeCases[] = {
    {"dragged over the top edge hides at the top", 500, -20, 100, 700, 500, 3 - kH},
    {"mouse at the top over the strip reveals it", 500, -342, 600, 1, 500, 0},
    {"mouse at the top beside the strip does nothing", 500, -342, 1000, 1, 500, -342},
    {"shown at the top stays while the mouse is on it", 500, 0, 600, 100, 500, 0},
    {"shown at the top hides when the mouse leaves", 500, 0, 600, 400, 500, 3 - kH},
    {"top-left corner jumps to (0, 1) and docks left", -10, -10, 900, 900, 3 - kW, 1},
    {"top-left corner with the mouse on it stays shown", -10, -10, 100, 100, 0, 1},
    {"top-right corner jumps to (1532, 0) and docks at the top", 1600, -5, 100, 700, 1532, 3 - kH},
    {"docked left and hidden, mouse at the left edge reveals", 3 - kW, 300, 1, 400, 0, 300},
    {"docked left, mouse right of the width hides", 0, 300, 400, 400, 3 - kW, 300},
    {"docked left, mouse within the width stays", 0, 300, 380, 400, 0, 300},
    {"docked right and hidden, mouse at the right edge reveals", 1917, 270, 1918, 300, 1533, 270},
    {"docked right and shown, mouse elsewhere hides", 1533, 270, 100, 100, 1917, 270},
    {"docked right and shown, mouse on it stays", 1533, 270, 1600, 300, 1533, 270},
    {"floating mid-screen ignores the right edge", 800, 300, 1919, 400, 800, 300},
    {"floating mid-screen ignores the top edge", 800, 300, 900, 0, 800, 300},
    {"the bottom edge has no rule", 800, 1000, 0, 0, 800, 1000},
};

TEST(DockMonitorToEdges, RuleTable) {
    for (const EdgeCase& c : kEdgeCases) {
        WindowPlacement moved =
            dockMonitorToEdges({c.left, c.top, kW, kH}, {1920, 1080, c.mouseX, c.mouseY});
        EXPECT_EQ(moved.left, c.expectedLeft) << c.name;
        EXPECT_EQ(moved.top, c.expectedTop) << c.name;
        // Docking only moves the window, so the size must come back unchanged in every case.
        EXPECT_EQ(moved.width, kW);
        EXPECT_EQ(moved.height, kH);
    }
}

TEST(BossKey, ParksAtTheRightEdgeAndTheNextTickHidesIt) {
    // Parking gives a left of 1920 - 387 = 1533 and a top of a quarter of 1080 = 270; the next
    // tick, with the mouse far away at (10, 10), slides it into the 1917 strip.
    WindowPlacement parked = bossKeyPlacement({700, 500, kW, kH}, 1920, 1080);
    EXPECT_EQ(parked.left, 1533);
    EXPECT_EQ(parked.top, 270);
    WindowPlacement hidden = dockMonitorToEdges(parked, {1920, 1080, 10, 10});
    EXPECT_EQ(hidden.left, 1917);
}

TEST(MonitorPlacement, OpensHundredPixelsInFromTheRight) {
    WindowPlacement start = initialMonitorPlacement(kW, kH, 1920);
    // 1920 - 387 - 100 = 1433, with the top fixed at 100.
    EXPECT_EQ(start.left, 1920 - 387 - 100);
    EXPECT_EQ(start.top, 100);
}

TEST(BossKey, HidesInTheStripAQuarterDown) {
    WindowPlacement hidden = bossKeyHiddenPlacement({700, 500, kW, kH}, 1920, 1080);
    EXPECT_EQ(hidden.left, 1917);
    EXPECT_EQ(hidden.top, 270);
    // A window at 1917 shows only 3 columns, which counts as no more than the strip.
    EXPECT_FALSE(showsMoreThanTheStrip(hidden, 1920));
}

TEST(BossKey, MoreThanTheStripShowing) {
    const struct {
        int left;
        bool more;
    } cases[] = {{1917, false}, {1919, false}, {1916, true}, {1533, true}, {-5, true}};
    // The boundary sits at 1917: 1916 shows 4 columns and counts as more, 1919 shows 1 and does
    // not, and a negative left counts as more.
    for (const auto& c : cases) {
        EXPECT_EQ(showsMoreThanTheStrip({c.left, 270, kW, kH}, 1920), c.more) << c.left;
    }
}

// The list starts at y = 70 and ends with the client area, whatever its size, so the rows
// below the fold are reached by scrolling rather than lying outside the window.
TEST(MonitorListGeometry, EndsWithTheClientArea) {
    const struct {
        int clientWidth, clientHeight;
        WindowPlacement expected;
    } cases[] = {
        {387, 345, {-1, 70, 387, 275}}, {500, 400, {-1, 70, 500, 330}}, {387, 71, {-1, 70, 387, 1}},
        {387, 70, {-1, 70, 387, 0}},    {200, 40, {-1, 70, 200, 0}},
    };
    // The height is the client height less the 70-pixel top, clamped at zero: 345 gives 275, 71
    // gives 1, and 70 or 40 give 0; the left is always -1 and the width follows the client.
    for (const auto& c : cases) {
        WindowPlacement list = monitorListGeometry(c.clientWidth, c.clientHeight);
        EXPECT_EQ(list.left, c.expected.left) << c.clientWidth << "x" << c.clientHeight;
        EXPECT_EQ(list.top, c.expected.top) << c.clientWidth << "x" << c.clientHeight;
        EXPECT_EQ(list.width, c.expected.width) << c.clientWidth << "x" << c.clientHeight;
        EXPECT_EQ(list.height, c.expected.height) << c.clientWidth << "x" << c.clientHeight;
        // The list's bottom never passes the client's bottom, except that a client shorter than 70
        // moves the bound down to the list's own top.
        EXPECT_LE(list.top + list.height, std::max(c.clientHeight, list.top));
    }
}

} // namespace
