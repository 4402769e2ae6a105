/*
 * Tests the file helpers. writeFileAtomic must replace a file whole or leave it untouched, keep
 * its mode and any symbolic link, leave no temporary behind, and give a reason in the user's
 * language when it fails. readFile returns nothing for missing or oversized files, and the folder
 * helpers derive program, desktop and temp folders from Deployment fields and given facts. Each
 * test works in its own folder from makeTestFolder, so counting entries proves that no temporary
 * was left.
 */
#include "platform/files.h"
#include "platform/folders.h"
#include "support/test_env.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Counts the entries in a folder; tests use it to show that a write left nothing beside its
// target.
std::size_t entriesIn(const std::string& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

TEST(WriteFileAtomic, ReplacesWholeContentAndLeavesNoTemporary) {
    std::string folder = makeTestFolder("atomic");
    std::string path = folder + "/1.ini";
    ASSERT_TRUE(writeFileAtomic(path, std::string(1000, 'x')));
    // The second write is shorter and contains a NUL byte, so the read checks both that the old
    // tail is gone and that nothing was cut at the NUL.
    ASSERT_TRUE(writeFileAtomic(path, std::string("\0ab", 3)));
    EXPECT_EQ(readFile(path).value_or(""), std::string("\0ab", 3));
    EXPECT_EQ(entriesIn(folder), 1u);
}

TEST(WriteFileAtomic, MissingFolderFailsAndReportsIt) {
    EXPECT_FALSE(writeFileAtomic(testRoot() + "/no/such/folder/1.ini", "x"));
}

// A folder sitting where the file should be makes the write fail without removing the folder and
// without leaving a temporary.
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
    // Root can write to any file despite its mode bits, so this expects the refusal to hold
    // whoever runs the test.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(writeFileAtomic(path, "theirs"));
    EXPECT_EQ(readFile(path).value_or(""), "mine");
    EXPECT_EQ(entriesIn(fs::path(path).parent_path().string()), 1u);
}

TEST(WriteFileAtomic, KeepsTheFilesPermissions) {
    std::string path = makeTestFolder("modes") + "/1.ini";
    ASSERT_TRUE(writeFileAtomic(path, "first"));
    // A new file comes out readable by all and writable only by its owner. After that, each chosen
    // mode, including execute and group-write bits, must survive a rewrite.
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                  fs::perms::group_read | fs::perms::others_read)
        << "a new file";
    const fs::perms chosen[] = {fs::perms::owner_read | fs::perms::owner_write,
                                fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_write};
    for (fs::perms mode : chosen) {
        fs::permissions(path, mode, fs::perm_options::replace);
        ASSERT_TRUE(writeFileAtomic(path, "again"));
        EXPECT_EQ(fs::status(path).permissions(), mode);
    }
}

// A user who keeps 1.ini elsewhere and links it into the program folder keeps the link; the
// file it names gets the new bytes, also when it does not exist yet.
TEST(WriteFileAtomic, WritesThroughASymbolicLinkAndKeepsIt) {
    std::string folder = makeTestFolder("linked");
    fs::create_directories(folder + "/sync");
    // The link target is relative to the link's folder and does not exist yet, so the first write
    // creates it through the link.
    fs::create_symlink("sync/holdings.ini", folder + "/1.ini");
    ASSERT_TRUE(writeFileAtomic(folder + "/1.ini", "new"));
    EXPECT_TRUE(fs::is_symlink(folder + "/1.ini"));
    EXPECT_EQ(readFile(folder + "/sync/holdings.ini").value_or(""), "new");
    ASSERT_TRUE(writeFileAtomic(folder + "/1.ini", "newer"));
    EXPECT_TRUE(fs::is_symlink(folder + "/1.ini"));
    EXPECT_EQ(readFile(folder + "/sync/holdings.ini").value_or(""), "newer");
    // Only the target is in sync, so no temporary was left there either.
    EXPECT_EQ(entriesIn(folder + "/sync"), 1u);
}

TEST(WriteFileAtomic, ALinkThatLoopsFailsAndSaysWhy) {
    std::string folder = makeTestFolder("loop");
    // a and b point at each other, so resolving the path never ends.
    fs::create_symlink("b", folder + "/a");
    fs::create_symlink("a", folder + "/b");
    WriteResult result = writeFileAtomic(folder + "/a", "x");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.reason(), "链接层数过多");
}

TEST(WriteFileAtomic, FailuresSayWhyInTheUsersWords) {
    std::string folder = makeTestFolder("why");
    fs::create_directory(folder + "/1.ini");
    std::string readOnly = folder + "/ro.ini";
    ASSERT_TRUE(writeFileAtomic(readOnly, "mine"));
    fs::permissions(readOnly, fs::perms::owner_read, fs::perm_options::replace);
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {testRoot() + "/no/such/folder/1.ini", "文件夹不存在"},
        {folder + "/1.ini", "同名的文件夹已存在"},
        {readOnly, "没有写入权限"},
    };
    for (const auto& c : cases) {
        WriteResult result = writeFileAtomic(c.path, "x");
        EXPECT_FALSE(result) << c.path;
        EXPECT_EQ(result.reason(), c.reason) << c.path;
    }
    // A reason can also come from an error number: ENOSPC has its own text, and a default
    // WriteResult has an empty reason.
    EXPECT_EQ(WriteResult{ENOSPC}.reason(), "磁盘空间不足");
    EXPECT_EQ(WriteResult{}.reason(), "");
}

// A file-size limit (as a full quota behaves) stops the write part-way: the old file stays
// whole, no temporary is left, and the reason names the limit.
TEST(WriteFileAtomic, AFileSizeLimitKeepsTheOldFileWhole) {
    std::string folder = makeTestFolder("limited");
    std::string path = folder + "/1.ini";
    ASSERT_TRUE(writeFileAtomic(path, "old"));
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // The limit is set in a forked child so the test process keeps its own limits. The child sends
    // its reason back through the pipe and then exits.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // A 16-byte limit against a 4096-byte write stops the write part-way.
        rlimit limit{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        WriteResult result = writeFileAtomic(path, std::string(4096, 'n'));
        std::string reason = result.reason();
        [[maybe_unused]] ssize_t n = ::write(pipeFds[1], reason.data(), reason.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    char buffer[256];
    ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A failed read in the parent gives n below zero, which is clamped to zero so the comparison
    // uses empty text.
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(std::max<ssize_t>(n, 0))),
              "文件超出大小限制");
    EXPECT_EQ(readFile(path).value_or(""), "old");
    EXPECT_EQ(entriesIn(folder), 1u);
}

// A missing file gives nullopt from readFile and false from fileExists.
TEST(ReadFile, MissingFileIsNothing) {
    EXPECT_FALSE(readFile(testRoot() + "/missing"));
    EXPECT_FALSE(fileExists(testRoot() + "/missing"));
}

// A file past the bound (or one without end, such as a link to /dev/zero) is not taken into
// memory; one at the bound is read whole.
TEST(ReadFile, FileLargerThanTheBoundIsNothing) {
    std::string folder = makeTestFolder("large-files");
    std::string atBound = folder + "/at-bound";
    std::string pastBound = folder + "/past-bound";
    ASSERT_TRUE(writeFileAtomic(atBound, ""));
    ASSERT_TRUE(writeFileAtomic(pastBound, ""));
    // One file exactly kMaxReadBytes long and one a byte longer test the bound from both sides.
    // The /dev/zero link has no end at all.
    fs::resize_file(atBound, kMaxReadBytes);
    fs::resize_file(pastBound, kMaxReadBytes + 1);
    fs::create_symlink("/dev/zero", folder + "/endless");
    EXPECT_EQ(readFile(atBound).value_or("").size(), kMaxReadBytes);
    EXPECT_FALSE(readFile(pastBound));
    EXPECT_FALSE(readFile(folder + "/endless"));
}

// From the cases, a non-empty first fact wins, with its trailing slash dropped. Otherwise the
// second fact is used when the third is true. Otherwise the result is lanhu-monitor under the
// fourth fact, and a true fifth fact sends it there even when the third is true.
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

// programFolder drops the trailing slash of programHome, and programFile joins a name onto it with
// one slash.
TEST(ProgramFolder, FollowsLanhuHomeAndNamesFilesInIt) {
    std::string folder = makeTestFolder("home-override");
    ScopedDeployment home(&Deployment::programHome, (folder + "/"));
    EXPECT_EQ(programFolder(), folder);
    EXPECT_EQ(programFile("1.ini"), folder + "/1.ini");
}

// Precedence shown: with no desktop variable and no user-dirs file, the result is Desktop under
// home. A user-dirs.dirs under home's .config, used here since configHome is empty, gives its
// entry with $HOME expanded. A set desktopDirectory overrides both, and every result ends with a
// slash.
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

// A slash is appended to the configured temp directory.
TEST(TempFolder, EndsWithSlash) {
    ScopedDeployment tmp(&Deployment::tempDirectory, "/var/tmp");
    EXPECT_EQ(tempFolder(), "/var/tmp/");
}

} // namespace
