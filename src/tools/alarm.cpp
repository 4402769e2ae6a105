#include "tools/alarm.h"

#include "platform/files.h"
#include "platform/folders.h"

#include <cstdio>

std::string clockText(const LocalTime& time) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hour, time.minute, time.second);
    return text;
}

std::string clockTextNow() {
    return clockText(localTime(now()));
}

std::string alarmTargetText(const AlarmEntry& entry) {
    return entry.hour + ":" + entry.minute + ":" + entry.second;
}

std::string alarmTaskText(const AlarmEntry& entry) {
    return "当前提醒任务：   事项：" + entry.note + "   提醒时间是： （" + alarmTargetText(entry) +
           "）";
}

std::string alarmReminderText(const std::string& note) {
    return "提醒事项：" + note + "\r\n\r\n时间到";
}

AlarmCheck checkAlarm(const AlarmEntry& entry) {
    AlarmCheck check;
    check.clockText = clockTextNow();
    check.rings = alarmTargetText(entry) == check.clockText;
    return check;
}

std::string chooseAlarmSound(const std::string& programFolder, const std::string& shippedFolder) {
    std::string own = programFolder + "/" + kAlarmSoundName;
    std::string installed = shippedFolder + "/" + kAlarmSoundName;
    return !fileExists(own) && fileExists(installed) ? installed : own;
}

std::string alarmSoundPath() {
    return chooseAlarmSound(programFolder(), shippedFilesFolder());
}
