/*
 * Tests the clock hook: a function passed to setClockForTesting replaces now() until an empty
 * function restores real time. localTime splits a time point using the TZ zone in force.
 */
#include "platform/clock.h"

#include <array>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

TEST(Clock, TestClockReplacesAndResetRestoresRealTime) {
    auto fixed = WallClock::from_time_t(1700000000);
    setClockForTesting([fixed] { return fixed; });
    EXPECT_EQ(now(), fixed);
    setClockForTesting({});
    EXPECT_GT(now(), fixed);
}

TEST(Clock, LocalTimeFollowsTheTimeZone) {
    ::setenv("TZ", "Asia/Shanghai", 1);
    ::tzset();
    // 2022-10-16 01:05:07 UTC is 09:05:07 in Beijing.
    LocalTime t = localTime(WallClock::from_time_t(1665882307));
    EXPECT_EQ((std::array{t.year, t.month, t.day, t.hour, t.minute, t.second}),
              (std::array{2022, 10, 16, 9, 5, 7}));
    ::unsetenv("TZ");
    ::tzset();
}

} // namespace
