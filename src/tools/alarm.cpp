/*
 * Formats the clock and alarm texts, reads the three time boxes into a second of day, and decides
 * on each tick whether the alarm rings. readAlarmSetting walks kTimeBoxes, padding each box and
 * summing its seconds. AlarmWatch compares the local seconds since 1970 of the previous and the
 * current tick with today's target, so arm must run before ticks are passed to ringsAt.
 */
#include "tools/alarm.h"

#include "platform/files.h"
#include "platform/folders.h"

#include <chrono>
#include <cstdio>
#include <utility>

std::string clockText(const LocalTime& time) {
    char text[16];
    // Sixteen bytes hold "hh:mm:ss" and its terminating NUL; %02d pads each field to two digits.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hour, time.minute, time.second);
    return text;
}

std::string clockTextNow() {
    return clockText(localTime(now()));
}

namespace {

constexpr int kSecondsPerDay = 24 * 60 * 60;
// A tick later than this after the set second no longer rings: the clock was set far ahead,
// and a reminder an hour late is no reminder.
constexpr int kLateTickSeconds = 60;

struct TimeBox {
    std::string AlarmEntry::*box;
    int maximum;
    int secondsPerUnit;
};

constexpr TimeBox kTimeBoxes[] = {
    {&AlarmEntry::hour, 23, 3600},
    {&AlarmEntry::minute, 59, 60},
    {&AlarmEntry::second, 59, 1},
};

// Empty text, a sign, or three or more characters are refused before std::stoi, so stoi always
// receives one or two plain digits; "60" is then refused by the maximum of 59.
std::optional<int> twoDigitValue(const std::string& text, int maximum) {
    bool digits = !text.empty() && text.size() <= 2 &&
                  text.find_first_not_of("0123456789") == std::string::npos;
    if (!digits) {
        return std::nullopt;
    }
    int value = std::stoi(text);
    return value <= maximum ? std::optional<int>(value) : std::nullopt;
}

std::string twoDigits(int value) {
    char text[4];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// Seconds since 1970-01-01 on the local calendar and clock, so days and seconds of day can be
// compared as plain numbers.
long long localSeconds(WallClock::time_point when) {
    LocalTime local = localTime(when);
    // The fields are already local, so building a civil date with std::chrono and counting days
    // from the epoch gives plain numbers with no time-zone step.
    auto day = std::chrono::sys_days(std::chrono::year(local.year) /
                                     std::chrono::month(static_cast<unsigned>(local.month)) /
                                     std::chrono::day(static_cast<unsigned>(local.day)));
    return static_cast<long long>(day.time_since_epoch().count()) * kSecondsPerDay +
           local.hour * 3600 + local.minute * 60 + local.second;
}

} // namespace

std::optional<AlarmSetting> readAlarmSetting(const AlarmEntry& typed) {
    AlarmSetting setting{typed, 0};
    for (const TimeBox& box : kTimeBoxes) {
        std::optional<int> value = twoDigitValue(typed.*box.box, box.maximum);
        if (!value) {
            return std::nullopt;
        }
        setting.shown.*box.box = twoDigits(*value);
        // The boxes "8", "5" and "0" give 8*3600 + 5*60 + 0 = 29100.
        setting.secondOfDay += *value * box.secondsPerUnit;
    }
    return setting;
}

std::string alarmTargetText(const AlarmEntry& entry) {
    return entry.hour + ":" + entry.minute + ":" + entry.second;
}

std::string alarmTaskText(const AlarmEntry& entry) {
    return "当前提醒任务：   事项：" + entry.note + "   提醒时间是： （" + alarmTargetText(entry) +
           "）";
}

std::string alarmRungTaskText(const std::string& taskText) {
    return taskText + "   已提醒";
}

std::string alarmReminderText(const std::string& note) {
    return "提醒事项：" + note + "\r\n\r\n时间到";
}

void AlarmWatch::arm(WallClock::time_point when) {
    // Setting the previous tick to now means a target at or before now has previous >= target, so
    // it cannot ring today and waits for tomorrow.
    m_lastCheck = localSeconds(when);
}

bool AlarmWatch::ringsAt(int secondOfDay, WallClock::time_point when) {
    long long current = localSeconds(when);
    long long previous = std::exchange(m_lastCheck, current);
    // The target is always on the current tick's day. With previous at 29099 and current at 29101
    // seconds into the day, a target of 29100 rings; if a late tick came at 29170, current -
    // target = 70 >= 60 and it stays silent. m_lastCheck advances on every tick, ring or not.
    long long day = current / kSecondsPerDay;
    long long target = day * kSecondsPerDay + secondOfDay;
    bool passedSinceLastTick = previous < target && target <= current;
    // m_rung survives arm, so the same day and second never ring twice.
    bool rungAlready = m_rung && m_rung->day == day && m_rung->secondOfDay == secondOfDay;
    if (!passedSinceLastTick || current - target >= kLateTickSeconds || rungAlready) {
        return false;
    }
    m_rung = Rung{day, secondOfDay};
    return true;
}

std::string chooseAlarmSound(const std::string& programFolder, const std::string& shippedFolder) {
    std::string own = programFolder + "/" + kAlarmSoundName;
    std::string installed = shippedFolder + "/" + kAlarmSoundName;
    // The program folder's copy is returned unless it is missing and the shipped one exists.
    return !fileExists(own) && fileExists(installed) ? installed : own;
}

std::string alarmSoundPath() {
    return chooseAlarmSound(programFolder(), shippedFilesFolder());
}
