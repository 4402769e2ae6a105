#include "platform/files.h"
#include "platform/folders.h"
#include "support/test_env.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

std::size_t entriesIn(const std::string& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

TEST(WriteFileAtomic, ReplacesWholeContentAndLeavesNoTemporary) {
    std::string folder = makeTestFolder("atomic");
    std::string path = folder + "/1.ini";
    ASSERT_TRUE(writeFileAtomic(path, std::string(1000, 'x')));
    ASSERT_TRUE(writeFileAtomic(path, std::string("\0ab", 3)));
    EXPECT_EQ(readFile(path).value_or(""), std::string("\0ab", 3));
    EXPECT_EQ(entriesIn(folder), 1u);
}

TEST(WriteFileAtomic, MissingFolderFailsAndReportsIt) {
    EXPECT_FALSE(writeFileAtomic(testRoot() + "/no/such/folder/1.ini", "x"));
}

TEST(WriteFileAtomic, TargetThatIsAFolderFailsAndKeepsIt) {
    std::string folder = makeTestFolder("occupied");
    fs::create_directory(folder + "/1.ini");
    EXPECT_FALSE(writeFileAtomic(folder + "/1.ini", "x"));
    EXPECT_TRUE(fs::is_directory(folder + "/1.ini"));
    EXPECT_EQ(entriesIn(folder), 1u);
}

TEST(WriteFileAtomic, ReadOnlyTargetIsLeftAloneEvenForRoot) {
    std::string path = makeTestFolder("read-only") + "/1.ini";
    ASSERT_TRUE(writeFileAtomic(path, "mine"));
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(writeFileAtomic(path, "theirs"));
    EXPECT_EQ(readFile(path).value_or(""), "mine");
    EXPECT_EQ(entriesIn(fs::path(path).parent_path().string()), 1u);
}

TEST(ReadFile, MissingFileIsNothing) {
    EXPECT_FALSE(readFile(testRoot() + "/missing"));
    EXPECT_FALSE(fileExists(testRoot() + "/missing"));
}

TEST(ProgramFolder, ChoiceTable) {
    struct Case {
        ProgramFolderFacts facts;
        const char* expected;
    };
    const Case cases[] = {
        {{"/home/u/lanhu/", "/opt/lanhu", true, "/d"}, "/home/u/lanhu"},
        {{"", "/opt/lanhu", true, "/d"}, "/opt/lanhu"},
        {{"", "/usr/bin", false, "/home/u/.local/share/"}, "/home/u/.local/share/lanhu-monitor"},
        {{"", "/usr/bin", true, "/root/.local/share", true}, "/root/.local/share/lanhu-monitor"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chooseProgramFolder(c.facts), c.expected);
    }
}

TEST(ProgramFolder, FollowsLanhuHomeAndNamesFilesInIt) {
    std::string folder = makeTestFolder("home-override");
    ScopedDeployment home(&Deployment::programHome, (folder + "/"));
    EXPECT_EQ(programFolder(), folder);
    EXPECT_EQ(programFile("1.ini"), folder + "/1.ini");
}

TEST(DesktopFolder, FromUserDirsWithHomeExpandedAndTrailingSlash) {
    std::string home = makeTestFolder("desk-home");
    ScopedDeployment homeEnv(&Deployment::home, home);
    ScopedDeployment noDesktop(&Deployment::desktopDirectory, "");
    ScopedDeployment noConfig(&Deployment::configHome, "");
    EXPECT_EQ(desktopFolder(), home + "/Desktop/");
    fs::create_directories(home + "/.config");
    ASSERT_TRUE(
        writeFileAtomic(home + "/.config/user-dirs.dirs",
                        "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/桌面\"\n"));
    EXPECT_EQ(desktopFolder(), home + "/桌面/");
    ScopedDeployment desktop(&Deployment::desktopDirectory, "/srv/desk");
    EXPECT_EQ(desktopFolder(), "/srv/desk/");
}

TEST(TempFolder, EndsWithSlash) {
    ScopedDeployment tmp(&Deployment::tempDirectory, "/var/tmp");
    EXPECT_EQ(tempFolder(), "/var/tmp/");
}

} // namespace
