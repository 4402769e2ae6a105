/*
 * Starts the built program as real child processes and checks that of two copies only one stays
 * running, that a killed copy leaves nothing that blocks the next start, and that the instance
 * name is the fixed expected value. The help page the program writes after claiming the instance
 * serves as the sign that a copy is up.
 */
#include "app/single_instance.h"
#include "platform/temp_pages.h"

#include <QProcess>
#include <QThread>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(SingleInstance, NameIsLowerCaseDigestOfTheFixedPhrase) {
    EXPECT_EQ(defaultInstanceName(), "917b41c1b5ace220c8b4dcacd5857727");
}

std::unique_ptr<QProcess> startProgram() {
    auto process = std::make_unique<QProcess>();
    process->setProgram(QStringLiteral(LANHU_MONITOR_PATH));
    // Forwards the child's error output into the test's own output.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start();
    EXPECT_TRUE(process->waitForStarted(10000));
    return process;
}

// The program writes its help page right after it has claimed the instance; once the page is
// there the program is up.
bool waitUntilUp(QProcess& process) {
    // 200 polls 50 ms apart give the copy about ten seconds; the page alone is not enough, because
    // the copy must also still be running.
    for (int i = 0; i < 200; ++i) {
        if (std::filesystem::exists(helpDocumentPath())) {
            return process.state() == QProcess::Running;
        }
        QThread::msleep(50);
    }
    return false;
}

void stop(QProcess& process) {
    process.kill();
    process.waitForFinished(10000);
}

TEST(SingleInstance, TwoCopiesStartedTogetherLeaveExactlyOneRunning) {
    auto first = startProgram();
    auto second = startProgram();
    // Exactly one of them ends, by itself and with exit code 0.
    QProcess* ended = nullptr;
    // Up to 400 rounds of two 25 ms waits, about 20 seconds, until either copy ends.
    for (int i = 0; i < 400 && ended == nullptr; ++i) {
        for (QProcess* p : {first.get(), second.get()}) {
            if (p->waitForFinished(25)) {
                ended = p;
                break;
            }
        }
    }
    ASSERT_NE(ended, nullptr) << "neither copy ended";
    EXPECT_EQ(ended->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ended->exitCode(), 0);
    QProcess* survivor = ended == first.get() ? second.get() : first.get();
    EXPECT_FALSE(survivor->waitForFinished(1500)) << "the running copy must be left alone";
    EXPECT_EQ(survivor->state(), QProcess::Running);
    stop(*survivor);
}

TEST(SingleInstance, KilledFirstCopyDoesNotBlockTheNextStart) {
    // The page is removed before each start so waitUntilUp sees this copy's page, not one left by
    // an earlier run.
    std::filesystem::remove(helpDocumentPath());
    auto first = startProgram();
    ASSERT_TRUE(waitUntilUp(*first));
    stop(*first);

    std::filesystem::remove(helpDocumentPath());
    auto next = startProgram();
    EXPECT_TRUE(waitUntilUp(*next));
    EXPECT_FALSE(next->waitForFinished(1000));
    stop(*next);
}

} // namespace
