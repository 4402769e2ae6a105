/*
 * Checks that the built-in default holdings are the 147 bytes of the shipped test fixture with the
 * expected digest, and that resetHoldingsFile writes exactly those bytes over a missing, short or
 * longer file. It must return false and leave the old content when the target cannot be written,
 * whether it is read-only, a folder or under a regular file.
 */
#include "platform/files.h"
#include "platform/md5.h"
#include "support/test_env.h"
#include "tools/reset.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

std::string fixture() {
    return readFile(testDataPath("default_holdings.ini")).value_or("");
}

TEST(DefaultHoldings, AreTheShippedFileWithItsDigest) {
    EXPECT_EQ(defaultHoldingsBytes().size(), 147u);
    EXPECT_EQ(defaultHoldingsBytes(), fixture());
    EXPECT_EQ(Md5Hex(defaultHoldingsBytes(), true), kDefaultHoldingsDigest);
}

TEST(ResetHoldingsFile, ReplacesWhateverWasThereWithExactlyTheDefaultBytes) {
    std::string folder = makeTestFolder("reset-ok");
    // No file at all, a 10-byte file starting with NUL, and 5000 bytes, longer than the default,
    // so leftover tail bytes would show.
    for (const std::string& before :
         {std::string(), std::string("\x00sh600000", 10), std::string(5000, 'z')}) {
        std::string path = folder + "/1.ini";
        fs::remove(path);
        // An empty case means the file is absent, not empty.
        if (!before.empty()) {
            ASSERT_TRUE(writeFileAtomic(path, before));
        }
        EXPECT_TRUE(resetHoldingsFile(path));
        EXPECT_EQ(readFile(path).value_or(""), fixture());
    }
}

// An unwritable target fails also when the old file already happens to hold the default bytes:
// the write's own result counts, not only the digest of what is there.
TEST(ResetHoldingsFile, UnwritableTargetReportsFailureAndKeepsTheOldFile) {
    struct Case {
        const char* name;
        void (*prepare)(const std::string& path);
    };
    const Case cases[] = {
        {"read-only file",
         [](const std::string& path) {
             ASSERT_TRUE(writeFileAtomic(path, defaultHoldingsBytes()));
             fs::permissions(path, fs::perms::owner_read);
         }},
        {"read-only file with other content",
         [](const std::string& path) {
             ASSERT_TRUE(writeFileAtomic(path, "old"));
             fs::permissions(path, fs::perms::owner_read);
         }},
        {"folder in its place", [](const std::string& path) { fs::create_directory(path); }},
    };
    for (const Case& c : cases) {
        std::string path = makeTestFolder("reset-fail") + "/1.ini";
        c.prepare(path);
        // Read before the call, so the comparison shows the failed reset changed nothing.
        auto before = readFile(path);
        EXPECT_FALSE(resetHoldingsFile(path)) << c.name;
        EXPECT_EQ(readFile(path), before) << c.name;
    }
    std::string file = makeTestFolder("reset-under-file") + "/plain";
    ASSERT_TRUE(writeFileAtomic(file, "x"));
    // The parent path is a regular file, so no write below it can succeed.
    EXPECT_FALSE(resetHoldingsFile(file + "/1.ini")) << "program folder under a file";
}

} // namespace
