#include "platform/gui/background_jobs.h"
#include "platform/job_runner.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

void waitUntilStopped(const std::stop_token& stop) {
    while (!stop.stop_requested()) {
        std::this_thread::sleep_for(5ms);
    }
}

TEST(JobRunner, StopAllAsksEveryJobToStopAndWaitsForAll) {
    std::atomic<int> returned{0};
    JobRunner runner;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(runner.start([&](std::stop_token stop) {
            waitUntilStopped(stop);
            std::this_thread::sleep_for(20ms); // a job's last step after it saw the request
            ++returned;
        }));
    }
    EXPECT_EQ(runner.running(), 4);
    runner.stopAll();
    EXPECT_EQ(returned.load(), 4);
    EXPECT_EQ(runner.running(), 0);
}

// A runner that starts a job every few seconds for a whole trading day must not keep a thread
// for each one.
TEST(JobRunner, FinishedJobsLeaveNoThreadBehind) {
    JobRunner runner;
    int threadsBefore = jobThreadCount();
    for (int i = 0; i < 50; ++i) {
        std::atomic<bool> done{false};
        ASSERT_TRUE(runner.start([&](std::stop_token) { done = true; }));
        while (!done || runner.running() != 0) {
            std::this_thread::yield();
        }
    }
    ASSERT_TRUE(runner.start([](std::stop_token) {}));
    EXPECT_LE(jobThreadCount(), threadsBefore + 2);
}

TEST(JobRunner, StopEverywhereReachesEveryRunnerWithoutWaiting) {
    JobRunner first;
    JobRunner second;
    std::atomic<int> stopped{0};
    auto job = [&](std::stop_token stop) {
        waitUntilStopped(stop);
        ++stopped;
    };
    ASSERT_TRUE(first.start(job));
    ASSERT_TRUE(second.start(job));
    JobRunner::requestStopEverywhere();
    auto until = std::chrono::steady_clock::now() + 5s;
    while (stopped.load() < 2 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(stopped.load(), 2);
}

TEST(BackgroundJobs, DeliversTheResultOnTheOwnersThread) {
    BackgroundJobs jobs;
    std::optional<int> result;
    Qt::HANDLE workThread = nullptr;
    Qt::HANDLE doneThread = nullptr;
    ASSERT_TRUE(jobs.run<int>(
        [&](std::stop_token) {
            workThread = QThread::currentThreadId();
            return 42;
        },
        [&](int value) {
            doneThread = QThread::currentThreadId();
            result = value;
        }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
    EXPECT_EQ(*result, 42);
    EXPECT_EQ(doneThread, QThread::currentThreadId());
    EXPECT_NE(workThread, doneThread);
}

// A result already on its way when the owner stops is dropped: a window that has shut down
// never hears from its old jobs.
TEST(BackgroundJobs, NoResultArrivesAfterStopAll) {
    BackgroundJobs jobs;
    std::atomic<bool> finished{false};
    bool delivered = false;
    ASSERT_TRUE(jobs.run<int>(
        [&](std::stop_token) {
            finished = true;
            return 1;
        },
        [&](int) { delivered = true; }));
    while (!finished || jobs.running() != 0) {
        std::this_thread::yield();
    }
    // The result is posted by now but not delivered: this thread has not run its loop.
    jobs.stopAll();
    QCoreApplication::processEvents();
    QTest::qWait(50);
    EXPECT_FALSE(delivered);
}

} // namespace
