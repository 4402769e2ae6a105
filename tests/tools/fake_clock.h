#pragma once

#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <memory>

// Stands in for the wall clock while it exists: the time is set to a local time of day and
// moves only when the test advances it.
class FakeClock {
public:
    FakeClock() : m_time(std::make_shared<WallClock::time_point>()) {
        setClockForTesting([time = m_time] { return *time; });
    }
    ~FakeClock() { setClockForTesting({}); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    // Today, at hour:minute:second local time (a mid-month day, clear of any clock change).
    void setLocal(int hour, int minute, int second) {
        std::tm tm{};
        tm.tm_year = 2024 - 1900;
        tm.tm_mon = 2;
        tm.tm_mday = 15;
        tm.tm_hour = hour;
        tm.tm_min = minute;
        tm.tm_sec = second;
        tm.tm_isdst = -1;
        *m_time = WallClock::from_time_t(std::mktime(&tm)) + std::chrono::milliseconds(250);
    }

    void advance(std::chrono::milliseconds by) { *m_time += by; }

private:
    std::shared_ptr<WallClock::time_point> m_time;
};
