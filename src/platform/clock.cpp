/*
 * Gives the time from an optional replacement function or from the system clock. A mutex guards
 * both the read and setClockForTesting, so the clock can be swapped while other threads read it.
 */
#include "platform/clock.h"

#include <ctime>
#include <mutex>

namespace {

std::mutex g_clockMutex;
std::function<WallClock::time_point()> g_clock;

} // namespace

WallClock::time_point now() {
    std::lock_guard lock(g_clockMutex);
    return g_clock ? g_clock() : WallClock::now();
}

LocalTime localTime(WallClock::time_point when) {
    std::time_t t = WallClock::to_time_t(when);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void setClockForTesting(std::function<WallClock::time_point()> clock) {
    std::lock_guard lock(g_clockMutex);
    g_clock = std::move(clock);
}
