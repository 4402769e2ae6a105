#include "platform/files.h"
#include "support/test_env.h"
#include "tools/alarm.h"
#include "tools/fake_clock.h"

#include <gtest/gtest.h>

namespace {

TEST(ClockText, TwoDigitsEachWithColons) {
    struct Case {
        int hour, minute, second;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, 0, "00:00:00"},
        {8, 5, 0, "08:05:00"},
        {23, 59, 59, "23:59:59"},
        {12, 30, 7, "12:30:07"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clockText({2024, 3, 15, c.hour, c.minute, c.second}), c.text);
    }
}

TEST(CheckAlarm, RingsOnlyWhenTheBoxesEqualTheClockTextByteForByte) {
    struct Case {
        AlarmEntry entry;
        int hour, minute, second;
        bool rings;
    };
    const Case cases[] = {
        {{"08", "05", "00", ""}, 8, 5, 0, true},
        {{"8", "5", "0", ""}, 8, 5, 0, false},       // unpadded: never equal
        {{"08", "05", "00", ""}, 8, 5, 1, false},    // a second late
        {{"08", "05", "00", ""}, 20, 5, 0, false},   // the evening is another time
        {{" 08", "05", "00", ""}, 8, 5, 0, false},   // a blank typed is kept
        {{"08", "05", "00", "开会"}, 8, 5, 0, true}, // the note plays no part
        {{"", "", "", ""}, 0, 0, 0, false},
    };
    FakeClock clock;
    for (const Case& c : cases) {
        clock.setLocal(c.hour, c.minute, c.second);
        AlarmCheck check = checkAlarm(c.entry);
        EXPECT_EQ(check.rings, c.rings) << alarmTargetText(c.entry) << " at " << check.clockText;
        EXPECT_EQ(check.clockText, clockText({2024, 3, 15, c.hour, c.minute, c.second}));
    }
}

TEST(AlarmTexts, TaskLabelAndReminder) {
    AlarmEntry entry{"08", "5", "00", "开会"};
    EXPECT_EQ(alarmTargetText(entry), "08:5:00");
    EXPECT_EQ(alarmTaskText(entry), "当前提醒任务：   事项：开会   提醒时间是： （08:5:00）");
    EXPECT_EQ(alarmReminderText("开会"), "提醒事项：开会\r\n\r\n时间到");
    EXPECT_EQ(alarmReminderText(""), "提醒事项：\r\n\r\n时间到");
}

TEST(AlarmSound, ProgramFolderCopyFirstThenTheInstalledOne) {
    std::string own = makeTestFolder("sound-own");
    std::string installed = makeTestFolder("sound-installed");
    const std::string name = kAlarmSoundName;
    // Neither: the program folder's name, which then simply fails to play.
    EXPECT_EQ(chooseAlarmSound(own, installed), own + "/" + name);
    ASSERT_TRUE(writeFileAtomic(installed + "/" + name, "mp3"));
    EXPECT_EQ(chooseAlarmSound(own, installed), installed + "/" + name);
    ASSERT_TRUE(writeFileAtomic(own + "/" + name, "mp3"));
    EXPECT_EQ(chooseAlarmSound(own, installed), own + "/" + name);
}

} // namespace
