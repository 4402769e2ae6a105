/*
 * Drives NoticeAnimation by hand, calling its in, display and out tick methods where the popup
 * would use timers, and reading frame() after each step so every mode's path can be checked number
 * by number. The order the tests follow is: in ticks until inRunning() is false, then a display
 * tick or closeClicked() that starts the out phase with a countdown taken from the mode, then out
 * ticks until finished(). The helpers run one phase to its end and collect what was applied, and
 * steps() builds the expected arithmetic runs. The last two tests cover the mode mapping and
 * link-target matching.
 */
#include "ui/notice_animation.h"
#include "ui/notice_link.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Frames are placed against the right and bottom edges of this area, so every expected left and
// top below is worked out from 1280 and 760.
constexpr NoticeArea kArea{1280, 760}; // a 1280 × 800 screen over a 40-pixel taskbar

// Records the opacity after each tick, not before, so for Fade the first entry is 10 and the
// starting 0 is never included.
std::vector<int> inOpacities(NoticeAnimation& animation) {
    std::vector<int> applied;
    while (animation.inRunning()) {
        animation.inTick();
        applied.push_back(animation.frame().opacity);
    }
    return applied;
}

std::vector<int> outOpacities(NoticeAnimation& animation) {
    std::vector<int> applied;
    while (animation.outRunning()) {
        animation.outTick();
        applied.push_back(animation.frame().opacity);
    }
    return applied;
}

// Both ends are included when the step lands on them exactly, and the sign of by picks the
// comparison: steps(10, 250, 10) gives 25 values from 10 to 250, and steps(250, 0, -10) gives 26
// values down to 0.
std::vector<int> steps(int from, int to, int by) {
    std::vector<int> values;
    for (int v = from; by > 0 ? v <= to : v >= to; v += by) {
        values.push_back(v);
    }
    return values;
}

} // namespace

TEST(NoticeAnimation, FadeRisesByTensToTheTargetShowsThenFallsToNothing) {
    NoticeAnimation animation(NoticeMode::Fade, kArea, 385, 145, 255);
    NoticeFrame start = animation.frame();
    EXPECT_EQ(start.left, 1280 - 385);
    EXPECT_EQ(start.top, 760 - 145);
    EXPECT_EQ(start.opacity, 0);
    EXPECT_TRUE(animation.inRunning());

    // The fade value climbs 10 a tick past the 255 target to 260; the applied opacity is capped at
    // 255 while fade() still reports 260.
    std::vector<int> fadeIn = steps(10, 250, 10);
    fadeIn.push_back(255); // the fade value 260, applied as 255
    EXPECT_EQ(inOpacities(animation), fadeIn);
    EXPECT_EQ(animation.fade(), 260);
    EXPECT_TRUE(animation.displayRunning());
    EXPECT_FALSE(animation.outRunning());

    animation.displayTick();
    // The countdown starts at the fade value 260, so the first out tick already applies 250, and
    // 26 ticks bring it to 0.
    EXPECT_EQ(outOpacities(animation), steps(250, 0, -10));
    EXPECT_TRUE(animation.finished());
    EXPECT_EQ(animation.frame().left, 1280 - 385) << "fading does not move";
}

TEST(NoticeAnimation, SlideComesInFromTheRightEdgeAndStopsOneStepPastItsPlace) {
    NoticeAnimation animation(NoticeMode::Slide, kArea, 385, 145, 200);
    EXPECT_EQ(animation.frame().left, 1280);
    EXPECT_EQ(animation.frame().opacity, 200) << "at the target opacity at once";
    std::vector<int> lefts;
    while (animation.inRunning()) {
        animation.inTick();
        lefts.push_back(animation.frame().left);
    }
    // Left starts at the area width 1280 and drops 5 a tick; the resting place is 895, but the
    // last tick lands at 890, giving 78 entries from 1275 to 890.
    EXPECT_EQ(lefts, steps(1275, 1280 - 385 - 5, -5));
    EXPECT_EQ(animation.frame().top, 760 - 145);

    animation.displayTick();
    int outTicks = 0;
    while (animation.outRunning()) {
        animation.outTick();
        ++outTicks;
    }
    // The out phase counts 385 down by 5, taking 77 ticks; 890 + 77 × 5 = 1275, which is why the
    // notice ends 5 pixels inside the right edge.
    EXPECT_EQ(outTicks, 385 / 5) << "the countdown is the width";
    EXPECT_EQ(animation.frame().left, 1280 - 5);
    EXPECT_TRUE(animation.finished());
}

TEST(NoticeAnimation, GrowRisesFromTheTaskbarUntilItsTopPassesTheFinalTop) {
    NoticeAnimation animation(NoticeMode::Grow, kArea, 385, 130, 255);
    EXPECT_EQ(animation.frame().top, 760);
    EXPECT_EQ(animation.frame().height, 0);
    int ticks = 0;
    while (animation.inRunning()) {
        animation.inTick();
        ++ticks;
        EXPECT_EQ(animation.frame().top + animation.frame().height, 760) << "the bottom stays put";
    }
    // Top and height change by 5 together each tick; the target top is 630, and the loop stops
    // once top reaches 625, after 27 ticks with height 135.
    EXPECT_EQ(animation.frame().top, 760 - 130 - 5);
    EXPECT_EQ(ticks, 27);

    animation.closeClicked();
    // The countdown is the height actually reached (135), not the requested 130.
    EXPECT_EQ(animation.countdown(), 135) << "the countdown is the height";
    while (animation.outRunning()) {
        animation.outTick();
    }
    EXPECT_EQ(animation.frame().height, 0);
    EXPECT_TRUE(animation.finished());
}

// The display timer used to keep running during the out-animation; when the display time was
// shorter than the out-animation it restarted it on every tick and the notice never went.
TEST(NoticeAnimation, TheDisplayTimerStopsWhenTheOutAnimationStarts) {
    NoticeAnimation animation(NoticeMode::Fade, kArea, 385, 145, 255);
    inOpacities(animation);
    ASSERT_TRUE(animation.displayRunning());
    // After one out tick the countdown is 260 − 10 = 250; a display tick that restarted the out
    // phase would set it back to 260.
    animation.displayTick();
    EXPECT_FALSE(animation.displayRunning());
    EXPECT_TRUE(animation.outRunning());
    // A late display tick (already queued) cannot start it afresh either.
    animation.outTick();
    animation.displayTick();
    EXPECT_EQ(animation.countdown(), 250);
}

TEST(NoticeAnimation, ClosingHalfwayInStartsOutFromTheCurrentStateAndEnds) {
    struct Case {
        NoticeMode mode;
        int inTicks;
        int countdown;
    };
    // After 10 in ticks Fade holds 100 and Grow a height of 50, while Slide counts down the full
    // width no matter how far it has come.
    const Case cases[] = {
        {NoticeMode::Fade, 10, 100},  // the fade value
        {NoticeMode::Slide, 10, 385}, // the width
        {NoticeMode::Grow, 10, 50},   // the height so far
    };
    for (const Case& c : cases) {
        NoticeAnimation animation(c.mode, kArea, 385, 145, 255);
        for (int i = 0; i < c.inTicks; ++i) {
            animation.inTick();
        }
        animation.closeClicked();
        EXPECT_EQ(animation.countdown(), c.countdown);
        EXPECT_TRUE(animation.inRunning()) << "the in-animation keeps stepping alongside";
        int ticks = 0;
        // The 1000-tick cap turns an animation that never ends into a failed test instead of a
        // hang.
        while (!animation.finished() && ticks < 1000) {
            // Both ticks run on every pass, as the two timers would after a close during the in
            // phase.
            animation.inTick();
            animation.outTick();
            EXPECT_FALSE(animation.displayRunning()) << "it does not wait any more";
            ++ticks;
        }
        EXPECT_TRUE(animation.finished());
        EXPECT_FALSE(animation.inRunning());
    }
}

// Only 0, 1 and 2 name a mode, and every other value in these cases maps to Fade.
TEST(NoticeAnimation, AnUnknownModeFadesInsteadOfNeverArriving) {
    EXPECT_EQ(noticeModeFrom(0), NoticeMode::Fade);
    EXPECT_EQ(noticeModeFrom(1), NoticeMode::Slide);
    EXPECT_EQ(noticeModeFrom(2), NoticeMode::Grow);
    EXPECT_EQ(noticeModeFrom(7), NoticeMode::Fade);
    EXPECT_EQ(noticeModeFrom(-1), NoticeMode::Fade);
}

// The match is against the whole target and ignores case; prefixes, suffixes, a leading space, a
// scheme and the empty string are all rejected.
TEST(NoticeLink, FunctionInAnyCaseIsTheCallbackAndAnythingElseTheBrowser) {
    for (const char* target : {"function", "FUNCTION", "FuNcTiOn"}) {
        EXPECT_TRUE(isFunctionLink(target)) << target;
    }
    for (const char* target : {"", "functions", "http://function", " function", "funct"}) {
        EXPECT_FALSE(isFunctionLink(target)) << target;
    }
}
