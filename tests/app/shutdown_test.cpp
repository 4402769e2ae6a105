#include "app/connectivity.h"
#include "app/gui/main_window.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "support/message_recorder.h"
#include "support/sim_process.h"
#include "support/test_env.h"
#include "ui/gui/question_box.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The simulator's silent server takes every connection and never answers: each request the
// program sends waits in it until the program gives up.
TEST(Shutdown, ExitDuringAQueryAnUpdateCheckAndAProbeEndsWithinTwoSecondsAndSaves) {
    SimProcess silent({"--fault", "silent"});
    ASSERT_TRUE(silent.started());
    ScopedDeployment base(&Deployment::serviceBase, silent.baseUrl());
    std::filesystem::remove(programFile("1.ini"));
    setQuestionBoxHook([](QMessageBox&) { return true; });
    MessageRecorder messages;
    int threadsBefore = jobThreadCount();

    QPointer<MainWindow> window = new MainWindow;
    window->startUp();
    std::atomic<bool> firstProbe{true};
    window->setNetworkProbe([&firstProbe](std::stop_token stop) {
        // The first probe says the network works, so the update check downloads; every later
        // one really probes, and hangs.
        return firstProbe.exchange(false) || checkNetwork(stop);
    });
    window->startNetworkWatch(20ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->networkWorks(); }, 5000));
    window->findChild<QLineEdit*>(QStringLiteral("编辑框8"))->setText(QStringLiteral("sh601988"));
    window->findChild<QPushButton*>(QStringLiteral("超级按钮_配置管理_游戏控制_详情3"))->click();
    window->findChild<QPushButton*>(QStringLiteral("超级按钮_用户购卡4"))->click();
    // The probe's page, the quote and the update page each wait in the silent server.
    QTest::qWait(300);
    ASSERT_GT(jobThreadCount(), threadsBefore + 2);

    auto exitStart = std::chrono::steady_clock::now();
    window->exitProgram();
    delete window.data();
    EXPECT_LT(std::chrono::steady_clock::now() - exitStart, 2s);
    EXPECT_TRUE(fileExists(programFile("1.ini")));
    EXPECT_LE(jobThreadCount(), threadsBefore) << "every job thread was joined";
    setQuestionBoxHook({});
}

} // namespace
