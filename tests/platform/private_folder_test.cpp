/*
 * Checks where privateFolder places this user's folder and which folders it refuses. It also
 * checks that the temp pages kept there read back only as written. Each test points the runtime
 * and temporary directories at fresh test folders through ScopedDeployment, then inspects the
 * returned path and its permission bits with lstat.
 */
#include "platform/deployment.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/instance_lock.h"
#include "platform/temp_pages.h"
#include "support/test_env.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The fallback name inside the temporary folder carries the effective user id: for uid 1000 it is
// temp + "/lanhu-monitor-1000".
std::string uidFolder(const std::string& temp) {
    return temp + "/lanhu-monitor-" + std::to_string(::geteuid());
}

// The runtime folder's own subfolder first; a name someone else could have prepared (open to
// others, or a link) is passed over for the next, and the folder made is this user's alone.
TEST(PrivateFolder, OnlyAFolderNobodyElseCanEnter) {
    // Each case prepares the runtime folder before privateFolder is called, then states which of
    // the two candidate folders must be chosen.
    const struct {
        const char* name;
        void (*prepare)(const std::string& runtime, const std::string& temp);
        bool inRuntime; // else in the temporary folder
    } cases[] = {
        {"fresh runtime folder", [](const std::string&, const std::string&) {}, true},
        {"runtime subfolder open to others",
         [](const std::string& runtime, const std::string&) {
             // The folder exists but is open to every user, so it must be passed over.
             fs::create_directory(runtime + "/lanhu-monitor");
             fs::permissions(runtime + "/lanhu-monitor", fs::perms::all);
         },
         false},
        {"runtime subfolder is a link",
         [](const std::string& runtime, const std::string& temp) {
             // The link points to a real folder, so only the link itself makes the candidate
             // unacceptable.
             fs::create_directory(temp + "/elsewhere");
             fs::create_directory_symlink(temp + "/elsewhere", runtime + "/lanhu-monitor");
         },
         false},
    };
    for (const auto& c : cases) {
        std::string runtime = makeTestFolder(std::string(c.name) + "-runtime");
        std::string temp = makeTestFolder(std::string(c.name) + "-temp");
        c.prepare(runtime, temp);
        ScopedDeployment runtimeEnv(&Deployment::runtimeDirectory, runtime);
        ScopedDeployment tempEnv(&Deployment::tempDirectory, temp);
        std::string folder = privateFolder();
        // The returned path ends with a slash, so the expected folder gets one appended.
        EXPECT_EQ(folder, (c.inRuntime ? runtime + "/lanhu-monitor" : uidFolder(temp)) + "/")
            << c.name;
        struct stat info {};
        // lstat reports a link as a link rather than its target, and the mask keeps only the
        // permission bits to compare with 0700.
        ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << c.name;
    }
}

// No runtime directory is set and the one temporary candidate is open to others, so no folder
// qualifies.
TEST(PrivateFolder, NoneWhereEveryCandidateIsTaken) {
    std::string temp = makeTestFolder("taken-temp");
    fs::create_directory(uidFolder(temp));
    fs::permissions(uidFolder(temp), fs::perms::all);
    ScopedDeployment runtimeEnv(&Deployment::runtimeDirectory, std::string());
    ScopedDeployment tempEnv(&Deployment::tempDirectory, temp);
    // An empty result is the no-folder answer. Writing and reading a temp page then fail, and the
    // instance lock is still acquired without touching the refused folder.
    EXPECT_EQ(privateFolder(), "");
    EXPECT_FALSE(writeTempPage(kHelpPageName, "<p>帮助</p>"));
    EXPECT_EQ(readTempPage(kHelpPageName), "");
    EXPECT_TRUE(fs::is_empty(uidFolder(temp))) << "nothing written, no lock taken there";
    EXPECT_TRUE(acquireInstanceLock("private-folder-test"));
    EXPECT_TRUE(fs::is_empty(uidFolder(temp)));
}

// A page reads back only as this run wrote it.
TEST(TempPages, APageChangedByAnotherIsNeverShown) {
    std::string runtime = makeTestFolder("pages-runtime");
    ScopedDeployment runtimeEnv(&Deployment::runtimeDirectory, runtime);
    ASSERT_TRUE(writeTempPage(kWindows7NoticeName, "<p>通知</p>"));
    std::string path = tempPagePath(kWindows7NoticeName);
    // The page named by kWindows7NoticeName lives in the runtime subfolder as cs1.html.
    EXPECT_EQ(path, runtime + "/lanhu-monitor/cs1.html");
    EXPECT_EQ(readTempPage(kWindows7NoticeName), "<p>通知</p>");
    // The file is replaced outside writeTempPage, and the later read gives an empty string rather
    // than the new bytes.
    ASSERT_TRUE(writeFileAtomic(path, "<script>evil()</script>"));
    EXPECT_EQ(readTempPage(kWindows7NoticeName), "");
    EXPECT_EQ(readTempPage("never-written.html"), "");
}

} // namespace
