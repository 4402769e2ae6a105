#pragma once

#include "platform/clock.h"

#include <optional>
#include <string>

// The alarm's target is whatever the hour, minute and second boxes hold at the moment of each
// check, so an edit after arming moves the alarm without arming it again.
struct AlarmEntry {
    std::string hour;
    std::string minute;
    std::string second;
    std::string note;
};

// Both the clock display and the armed check tick at this interval.
inline constexpr int kAlarmTickMs = 1000;

// "hh:mm:ss" with two digits each: the live clock's text, and what a target must equal.
std::string clockText(const LocalTime& time);
std::string clockTextNow();

// The time boxes as the alarm takes them: one or two digits each, the hour up to 23, the minute
// and second up to 59, one digit read as its two-digit value ("5" is "05"). `shown` is the entry
// with the three boxes padded, as they are shown once the task is set.
struct AlarmSetting {
    AlarmEntry shown;
    int secondOfDay = 0;
};
std::optional<AlarmSetting> readAlarmSetting(const AlarmEntry& typed);

// What the user is told when the boxes hold no time of day.
inline constexpr const char* kAlarmTimeRefusal =
    "提醒时间有误\r\n\r\n小时请填0～23，分钟和秒请填0～59（一位或两位数字）";

// The boxes joined with ":" ("08:05:00" once padded).
std::string alarmTargetText(const AlarmEntry& entry);

// The text of the current-task label once the alarm is armed; once it has rung, the task as it
// was armed and that it has rung.
std::string alarmTaskText(const AlarmEntry& entry);
std::string alarmRungTaskText(const std::string& taskText);
inline constexpr const char* kNoAlarmTaskText = "当前提醒任务：无";

// The text of the message shown when the alarm rings; an empty note still names the reminder.
std::string alarmReminderText(const std::string& note);

// Decides on each tick whether the alarm rings. A tick may come late (a stalled loop, a clock
// that jumped ahead), so the alarm rings on the first tick at or after the set second, as long
// as that second passed since the previous tick and less than a minute ago. It rings once for a
// day and time: a clock stepped back over the set second does not ring it again that day, even
// after arming again.
class AlarmWatch {
public:
    // From now on: a set second already passed today waits for tomorrow.
    void arm(WallClock::time_point when);
    bool ringsAt(int secondOfDay, WallClock::time_point when);

private:
    struct Rung {
        long long day;
        int secondOfDay;
    };
    long long m_lastCheck = 0; // local seconds since 1970-01-01 of the previous tick
    std::optional<Rung> m_rung;
};

inline constexpr const char* kAlarmSoundName = "提醒音乐.mp3";

// The alarm sound: a copy in the program folder wins (the user may have put their own there);
// else the one shipped with the program. When neither exists, the program folder's
// name, which then fails to play and the reminder shows without sound.
std::string chooseAlarmSound(const std::string& programFolder, const std::string& shippedFolder);
std::string alarmSoundPath();
