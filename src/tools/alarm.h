#pragma once

#include "platform/clock.h"

#include <string>

// The alarm keeps no record of its own: its target is whatever the hour, minute and second
// boxes hold at the moment of each check, so an edit after arming moves the alarm without
// arming it again.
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

// The boxes joined with ":" exactly as typed. Nothing is padded or checked, so "8", "5", "0"
// gives "8:5:0", which no clock text ever equals: such an alarm stays armed and never rings.
std::string alarmTargetText(const AlarmEntry& entry);

// The text of the current-task label once the alarm is armed.
std::string alarmTaskText(const AlarmEntry& entry);

// The text of the message shown when the alarm rings; an empty note still names the reminder.
std::string alarmReminderText(const std::string& note);

// One tick of the armed check: the clock text to show and whether the alarm rings on it. The
// two are one reading of the clock, so the display and the comparison never disagree.
struct AlarmCheck {
    std::string clockText;
    bool rings = false;
};
AlarmCheck checkAlarm(const AlarmEntry& entry);

inline constexpr const char* kAlarmSoundName = "提醒音乐.mp3";

// The alarm sound: a copy in the program folder wins (the user may have put their own there);
// else the one shipped with the program. When neither exists, the program folder's
// name, which then fails to play and the reminder shows without sound.
std::string chooseAlarmSound(const std::string& programFolder, const std::string& shippedFolder);
std::string alarmSoundPath();
