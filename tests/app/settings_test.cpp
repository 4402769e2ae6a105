/*
 * Checks three parts of start-up configuration: IniFile parsing of GBK or UTF-8 profile text,
 * restoreCheckBoxes applying a [选择框] section to the MainWindow's check boxes, and the skin helpers
 * that clamp hue and saturation offsets and shift colours in a style sheet. The check-box tests
 * share a fixture that builds a fresh MainWindow and an ini path in its own test folder. They
 * compare every check box's state before and after a restore. The skin test that attaches a style
 * sheet resets it at the end, so later tests run unstyled.
 */
#include "app/check_box_settings.h"
#include "app/gui/check_boxes.h"
#include "app/gui/main_window.h"
#include "app/gui/skin_style.h"
#include "app/ini_file.h"
#include "app/skin.h"
#include "platform/charset.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "support/test_env.h"

#include <QApplication>
#include <QCheckBox>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

TEST(IniFile, ReadsGbkSectionsKeysAndValuesLikeTheProfileFunctions) {
    // The input has CRLF line ends, a comment line, spaces around the equals sign, a trailing
    // space and two spellings of one key; the lookups below show that names match regardless of
    // case, values are trimmed, quotes are dropped and the first of two duplicate keys wins.
    IniFile ini = IniFile::parse(utf8ToGbk("; 设置\r\n[选择框]\r\n选择框B = 假 \r\n选择框C=真\r\n"
                                           "Key=\"quoted\"\r\nkey=second\r\n[other]\r\nx=1\r\n"));
    EXPECT_EQ(ini.value("选择框", "选择框B").value_or("?"), "假");
    EXPECT_EQ(ini.value("选择框", "选择框C").value_or("?"), "真");
    EXPECT_EQ(ini.value("选择框", "KEY").value_or("?"), "quoted");
    EXPECT_EQ(ini.value("OTHER", "x").value_or("?"), "1");
    EXPECT_FALSE(ini.value("选择框", "x"));
    EXPECT_FALSE(ini.value("missing", "x"));
}

TEST(IniFile, DamagedOrForeignBytesYieldWhatIsIntact) {
    // The explicit length 22 keeps the embedded zero byte inside the string; the well-formed GBK
    // section after the damaged bytes must still parse.
    IniFile ini = IniFile::parse(std::string("\xFF\xFE\0garbage\n[选择框\nkey=orphan\n", 22) +
                                 utf8ToGbk("[选择框]\n选择框A=假\nno equals here\n"));
    EXPECT_EQ(ini.value("选择框", "选择框A").value_or("?"), "假");
    EXPECT_FALSE(ini.value("选择框", "key"));
}

TEST(IniFile, Utf8WithByteOrderMarkIsReadAsUtf8) {
    IniFile ini = IniFile::parse("\xEF\xBB\xBF[选择框]\n选择框E=假\n");
    EXPECT_EQ(ini.value("选择框", "选择框E").value_or("?"), "假");
}

class CheckBoxRestore : public ::testing::Test {
protected:
    // Each test gets its own window, and the ini file is not created here, so a test that writes
    // nothing sees a missing file.
    void SetUp() override {
        m_window = std::make_unique<MainWindow>();
        m_iniPath = makeTestFolder("ini") + "/sec.ini";
    }

    // Maps every check box's object name to its checked state, so whole before and after snapshots
    // can be compared with one equality.
    std::map<QString, bool> states() {
        std::map<QString, bool> result;
        for (QCheckBox* box : m_window->findChildren<QCheckBox*>()) {
            result[box->objectName()] = box->isChecked();
        }
        return result;
    }

    std::unique_ptr<MainWindow> m_window;
    std::string m_iniPath;
};

TEST_F(CheckBoxRestore, OnlyFalseUnchecksAnyOtherValueChecksEmptyLeavesDesign) {
    ASSERT_TRUE(writeFileAtomic(m_iniPath, utf8ToGbk("[选择框]\r\n选择框B=假\r\n选择框C=真\r\n"
                                                     "选择框A1=0\r\n选择框D=\r\n")));
    auto before = states();
    int count = restoreCheckBoxes(m_window->checkBoxes(), QString::fromStdString(m_iniPath));
    auto after = states();
    // The count is 6 here and also when the file is missing, so it does not follow how many keys
    // the file holds.
    EXPECT_EQ(count, 6);
    EXPECT_FALSE(after[QStringLiteral("选择框B")]);
    EXPECT_TRUE(after[QStringLiteral("选择框C")]);
    EXPECT_TRUE(after[QStringLiteral("选择框A1")]) << "\"0\" also checks";
    // An empty value leaves the box as designed, and 选择框E, which has no key at all, stays as
    // designed too.
    EXPECT_EQ(after[QStringLiteral("选择框D")], before[QStringLiteral("选择框D")]);
    EXPECT_EQ(after[QStringLiteral("选择框E")], before[QStringLiteral("选择框E")]);
    // The file was written as GBK, so finding the UTF-8 spelling of the section name would mean
    // the restore rewrote it.
    EXPECT_EQ(readFile(m_iniPath).value_or("").find("选择框"), std::string::npos)
        << "the file is only read";
}

TEST_F(CheckBoxRestore, MissingFileLeavesEveryBoxAsDesigned) {
    auto before = states();
    EXPECT_EQ(restoreCheckBoxes(m_window->checkBoxes(), QString::fromStdString(m_iniPath)), 6);
    EXPECT_EQ(states(), before);
    EXPECT_FALSE(std::filesystem::exists(m_iniPath));
}

TEST_F(CheckBoxRestore, EmptyPathUsesDefaultFileAndCreatesItsFolder) {
    std::string home = makeTestFolder("fresh-home") + "/deeper/still";
    ScopedDeployment lanhuHome(&Deployment::programHome, home);
    // An empty path falls back to the default file under programHome, and its data folder is
    // created even though neither deeper nor still existed.
    EXPECT_EQ(restoreCheckBoxes(m_window->checkBoxes(), QString()), 6);
    EXPECT_TRUE(std::filesystem::is_directory(home + "/data"));
    EXPECT_EQ(defaultCheckBoxSettingsPath(), home + "/data/setsoft.ini");
}

TEST_F(CheckBoxRestore, StartUpReadsSecIniFromTheProgramFolder) {
    ASSERT_TRUE(writeFileAtomic(programFile("sec.ini"), utf8ToGbk("[选择框]\n选择框E=假\n")));
    m_window->startUp();
    EXPECT_FALSE(states()[QStringLiteral("选择框E")]);
    // sec.ini sits in the shared program folder rather than the test folder, so it is removed to
    // keep it from reaching other tests.
    std::filesystem::remove(programFile("sec.ini"));
}

TEST(Skin, OffsetsAreClamped) {
    struct Case {
        int hue, sat, hueApplied, satApplied;
    };
    // Hue is held to -180..180 and saturation to -100..100: 400 becomes 180, -300 becomes -100,
    // -181 becomes -180, 101 becomes 100, and in-range values pass through.
    for (Case c : {Case{400, -300, 180, -100}, Case{-181, 101, -180, 100}, Case{12, -7, 12, -7}}) {
        EXPECT_EQ(clampHueOffset(c.hue), c.hueApplied);
        EXPECT_EQ(clampSaturationOffset(c.sat), c.satApplied);
    }
}

TEST(Skin, ColourShiftTable) {
    struct Case {
        const char* colour;
        int hue, sat;
        const char* shifted;
    };
    // A hue of 120 turns red into green and -120 turns it into blue; saturation -100 turns any
    // colour grey, grey stays grey under any shift, and results come back in upper case even for
    // lower-case input.
    const Case cases[] = {
        {"#FF0000", 120, 0, "#00FF00"},  {"#FF0000", -120, 0, "#0000FF"},
        {"#FF0000", 180, 0, "#00FFFF"},  {"#0088FF", 0, -100, "#808080"},
        {"#808080", 90, 100, "#808080"}, {"#ffffff", 33, 50, "#FFFFFF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shiftColour(c.colour, c.hue, c.sat), c.shifted) << c.colour << " " << c.hue;
    }
}

TEST(Skin, StyleSheetShiftsOnlyWholeSixDigitColours) {
    std::string sheet = "a { color: #FF0000; b: #FF000080; c: #F00; name: x#FF0000 }";
    EXPECT_EQ(skinStyleSheet(sheet, 0, 0), sheet);
    // The offset of 400 is clamped to 180 inside skinStyleSheet, turning red into cyan; the
    // eight-digit and three-digit colours stay, while the one glued to x is still shifted.
    EXPECT_EQ(skinStyleSheet(sheet, 400, 0),
              "a { color: #00FFFF; b: #FF000080; c: #F00; name: x#00FFFF }");
}

TEST(Skin, AttachAppliesTheClampedShiftToTheWholeProgram) {
    QString skin = builtInSkin();
    ASSERT_FALSE(skin.isEmpty());
    attachSkin(skin, 400, -300);
    EXPECT_EQ(qApp->styleSheet().toStdString(), skinStyleSheet(skin.toStdString(), 180, -100));
    // Without offsets the skin is applied unchanged.
    attachSkin(skin);
    EXPECT_EQ(qApp->styleSheet(), skin);
    qApp->setStyleSheet(QString());
}

} // namespace
