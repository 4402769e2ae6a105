/*
 * Exercises the alarm tool's helpers against a controllable clock: time-of-day text, parsing typed
 * hour, minute and second into a setting, the ring decision across ticks, the task and reminder
 * texts and the choice of sound file. The AlarmWatch tests keep one order: a FakeClock is created
 * before anything reads the time, so now() returns its value, then arm() takes the arming moment
 * and ringsAt(secondOfDay, now()) is asked once per later tick. setLocal gives absolute times and
 * advance gives steps, so a day change is reached without waiting.
 */
#include "platform/files.h"
#include "support/test_env.h"
#include "tools/alarm.h"
#include "tools/fake_clock.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The date fields are held fixed; only the time of day reaches the text, each part padded to two
// digits.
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

// Each field takes one or two digits inside its range and a single digit is padded, so "8","5","0"
// shows as 08:05:00 with secondOfDay 8*3600+5*60 = 29100; blanks, signs, letters, a third digit
// and 24 or 60 are refused with no setting.
TEST(AlarmSetting, OneDigitIsPaddedAndOutOfRangeIsRefused) {
    struct Case {
        AlarmEntry typed;
        const char* shown; // nullptr: refused
        int secondOfDay;
    };
    const Case cases[] = {
        {{"08", "05", "00", "开会"}, "08:05:00", 8 * 3600 + 5 * 60},
        {{"8", "5", "0", ""}, "08:05:00", 8 * 3600 + 5 * 60},
        {{"0", "0", "0", ""}, "00:00:00", 0},
        {{"23", "59", "59", ""}, "23:59:59", 86399},
        {{"24", "00", "00", ""}, nullptr, 0},
        {{"12", "60", "00", ""}, nullptr, 0},
        {{"12", "00", "60", ""}, nullptr, 0},
        {{"", "05", "00", ""}, nullptr, 0},
        {{"08", "", "00", ""}, nullptr, 0},
        {{" 8", "05", "00", ""}, nullptr, 0},
        {{"008", "05", "00", ""}, nullptr, 0},
        {{"-1", "05", "00", ""}, nullptr, 0},
        {{"1a", "05", "00", ""}, nullptr, 0},
    };
    for (const Case& c : cases) {
        std::optional<AlarmSetting> setting = readAlarmSetting(c.typed);
        // Built from the raw fields only to label a failing case.
        std::string typed = alarmTargetText(c.typed);
        if (c.shown == nullptr) {
            EXPECT_FALSE(setting) << typed;
            continue;
        }
        ASSERT_TRUE(setting) << typed;
        EXPECT_EQ(alarmTargetText(setting->shown), c.shown) << typed;
        EXPECT_EQ(setting->shown.note, c.typed.note);
        // For 23:59:59 this is 23*3600 + 59*60 + 59 = 86399, the last second of the day.
        EXPECT_EQ(setting->secondOfDay, c.secondOfDay) << typed;
    }
}

// A day of ticks against an alarm set for 09:00:00, armed at the first time of each row. The
// later times are the ticks as the clock reads them, and `rings` which of them ring.
TEST(AlarmWatch, RingsOnceWhenTheSetSecondHasPassed) {
    struct Tick {
        int hour, minute, second;
        bool rings;
    };
    struct Case {
        const char* name;
        std::vector<Tick> ticks; // the first is the moment of arming
    };
    // A tick 40 s past 09:00:00 still rings while one a full minute past does not; arming at or
    // after the set second, or passing it again after it has rung, gives no ring in these ticks.
    const Case cases[] = {
        {"on time", {{8, 59, 58, false}, {8, 59, 59, false}, {9, 0, 0, true}, {9, 0, 1, false}}},
        {"the set second's tick skipped",
         {{8, 59, 58, false}, {8, 59, 59, false}, {9, 0, 1, true}}},
        {"a stalled loop, 40 s late", {{8, 59, 30, false}, {9, 0, 40, true}, {9, 0, 41, false}}},
        {"the clock jumped a minute ahead", {{8, 59, 30, false}, {9, 1, 0, false}}},
        {"armed after the set second", {{9, 0, 30, false}, {9, 0, 31, false}, {9, 5, 0, false}}},
        {"armed in the set second", {{9, 0, 0, false}, {9, 0, 1, false}}},
        {"the clock stepped back over the set second",
         {{8, 59, 58, false},
          {9, 0, 0, true},
          {9, 0, 5, false},
          {8, 59, 50, false},
          {8, 59, 59, false},
          {9, 0, 0, false},
          {9, 0, 1, false}}},
        {"the clock stepped back before it rang",
         {{8, 59, 40, false}, {8, 59, 50, false}, {8, 59, 45, false}, {9, 0, 0, true}}},
    };
    // 09:00:00 as a second of the day: 32400.
    const int nine = 9 * 3600;
    for (const Case& c : cases) {
        FakeClock clock;
        AlarmWatch watch;
        const Tick& armed = c.ticks.front();
        clock.setLocal(armed.hour, armed.minute, armed.second);
        // The first row only arms; the loop starts at 1 so that row is never asked to ring.
        watch.arm(now());
        for (std::size_t i = 1; i < c.ticks.size(); ++i) {
            const Tick& tick = c.ticks[i];
            clock.setLocal(tick.hour, tick.minute, tick.second);
            EXPECT_EQ(watch.ringsAt(nine, now()), tick.rings)
                << c.name << ", tick " << i << " at " << tick.hour << ":" << tick.minute << ":"
                << tick.second;
        }
    }
}

// Armed again after it rang, the same time waits for the next day even when the clock steps
// back over it; another time rings the same day.
TEST(AlarmWatch, ArmedAgainTheSameTimeWaitsForTheNextDay) {
    FakeClock clock;
    AlarmWatch watch;
    clock.setLocal(8, 59, 59);
    watch.arm(now());
    // 08:59:59 plus 1 s reaches 09:00:00 and rings; 10 s later, at 09:00:10, the same time is
    // armed again.
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(watch.ringsAt(9 * 3600, now()));
    clock.advance(std::chrono::seconds(10));
    watch.arm(now());
    clock.setLocal(8, 59, 59);
    EXPECT_FALSE(watch.ringsAt(9 * 3600, now()));
    clock.advance(std::chrono::seconds(1));
    EXPECT_FALSE(watch.ringsAt(9 * 3600, now())) << "stepped back: no second ring today";
    clock.advance(std::chrono::seconds(1));
    EXPECT_TRUE(watch.ringsAt(9 * 3600 + 1, now())) << "another time rings";
    // From 09:00:01, 24 h minus 2 s lands on 08:59:59 of the next day, one second before the set
    // time.
    clock.advance(std::chrono::hours(24) - std::chrono::seconds(2));
    EXPECT_FALSE(watch.ringsAt(9 * 3600, now()));
    clock.advance(std::chrono::seconds(1));
    EXPECT_TRUE(watch.ringsAt(9 * 3600, now())) << "the next day";
}

// Past midnight the set second of the new day is reached from the day before.
TEST(AlarmWatch, RingsAtMidnightFromTheEveningBefore) {
    FakeClock clock;
    AlarmWatch watch;
    clock.setLocal(23, 59, 59);
    watch.arm(now());
    clock.advance(std::chrono::seconds(1));
    // 23:59:59 plus one second is 00:00:00 of the next day, second of day 0.
    EXPECT_TRUE(watch.ringsAt(0, now()));
}

// The rung task text is the task text with "   已提醒" appended, and the reminder keeps its CRLF line
// breaks even for an empty note.
TEST(AlarmTexts, TaskLabelAndReminder) {
    AlarmEntry entry{"08", "05", "00", "开会"};
    EXPECT_EQ(alarmTargetText(entry), "08:05:00");
    EXPECT_EQ(alarmTaskText(entry), "当前提醒任务：   事项：开会   提醒时间是： （08:05:00）");
    EXPECT_EQ(alarmRungTaskText(alarmTaskText(entry)),
              "当前提醒任务：   事项：开会   提醒时间是： （08:05:00）   已提醒");
    EXPECT_EQ(alarmReminderText("开会"), "提醒事项：开会\r\n\r\n时间到");
    EXPECT_EQ(alarmReminderText(""), "提醒事项：\r\n\r\n时间到");
}

// With neither file present the program folder's path is still returned; once only the installed
// copy exists it is chosen, and a copy in the program folder then wins over it.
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
