/*
 * Runs the site page generator as a child process and checks that the update page it writes is
 * accepted by the program's own update check. The fields read from that page must carry this
 * build's version, the release address and the committed notes. An older program must be told of
 * this version, and a generator that cannot write its target must exit with 1 and leave no file
 * behind.
 */
#include "platform/files.h"
#include "platform/html_text.h"
#include "program_info.h"
#include "support/test_env.h"
#include "tools/update_check.h"

#include <QProcess>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Runs lanhu-site-pages as scripts/site does; its exit code.
int generate(const std::string& file) {
    QProcess generator;
    generator.setProcessChannelMode(QProcess::ForwardedChannels);
    generator.start(QStringLiteral(LANHU_SITE_PAGES_PATH), {QString::fromStdString(file)});
    // A run that takes longer than 15 seconds or that crashes gives -1, so it can never equal the
    // exit codes 0 or 1 that the tests expect.
    if (!generator.waitForFinished(15000) || generator.exitStatus() != QProcess::NormalExit) {
        return -1;
    }
    return generator.exitCode();
}

// The committed notes as the program shows them: lines ended by CR LF, none after the last.
std::string committedNotes() {
    std::string text = readFile(LANHU_SITE_DIR "/update-notes.txt").value_or("");
    while (text.ends_with('\n')) {
        text.pop_back();
    }
    std::string notes;
    // Each LF becomes CR LF; for example "a\nb\n" becomes "a\r\nb".
    for (char c : text) {
        notes += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return notes;
}

class PublishedUpdatePage : public ::testing::Test {
protected:
    void SetUp() override {
        std::string file = makeTestFolder("site") + "/update.html";
        // Each test gets its own freshly generated page in a new folder, and a failed run stops
        // the test before the file is read.
        ASSERT_EQ(generate(file), 0);
        m_page = readFile(file);
        ASSERT_TRUE(m_page);
    }

    std::optional<std::string> m_page;
};

TEST_F(PublishedUpdatePage, TheProgramsOwnCheckReadsTheBuildsVersionAndFields) {
    auto text = htmlToPlainText(*m_page);
    ASSERT_TRUE(text);
    auto fields = readUpdateFields(*text);
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->version, kProgramVersion);
    EXPECT_EQ(fields->address, "https://github.com/lanhuapp/lanhu-monitor/releases");
    // Rules out both sides being empty, which would let the next comparison pass without checking
    // any notes.
    EXPECT_FALSE(committedNotes().empty());
    EXPECT_EQ(fields->notes, committedNotes());

    UpdateVerdict verdict = judgeUpdatePage(m_page, kProgramVersion);
    EXPECT_EQ(verdict.outcome, UpdateOutcome::UpToDate);
    EXPECT_EQ(verdict.resultText, "当前已是最新版本了");
}

TEST_F(PublishedUpdatePage, AnOlderProgramIsToldOfThisVersionAndWhereToGetIt) {
    // Any version other than the one on the page counts as new, here 0.9.
    UpdateVerdict verdict = judgeUpdatePage(m_page, "0.9");
    EXPECT_EQ(verdict.outcome, UpdateOutcome::NewVersion);
    EXPECT_EQ(verdict.details, std::string("最新版本：") + kProgramVersion +
                                   "\r\n\r\n下载地址：https://github.com/lanhuapp/lanhu-monitor/"
                                   "releases\r\n\r\n更新内容：" +
                                   committedNotes());
}

TEST(SitePagesGenerator, AnUnwritableTargetFailsAndLeavesNothing) {
    // The parent folder does not exist, so writing the target cannot succeed.
    std::string missing = makeTestFolder("site unwritable") + "/no such folder/update.html";
    EXPECT_EQ(generate(missing), 1);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

} // namespace
