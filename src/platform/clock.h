#pragma once

#include <chrono>
#include <functional>

// Every reading of the time of day goes through here, so the alarm, the date-time text of
// exports and the refresh can be tested by setting the clock instead of waiting.
using WallClock = std::chrono::system_clock;

WallClock::time_point now();

// The local broken-down time of a clock reading.
struct LocalTime {
    int year, month, day, hour, minute, second;
};
LocalTime localTime(WallClock::time_point when);

// Test hook: replaces the clock until reset with an empty function.
void setClockForTesting(std::function<WallClock::time_point()> clock);
