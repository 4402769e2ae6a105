/*
 * Drives ResetDialog through a MessageRecorder, which records each message box and answers it from
 * a queue, and a restart callback that counts its calls and reports failure, so the test process
 * survives the restart step. Each fixture test starts from four program files; a confirmed reset
 * must replace only 1.ini with the default holdings bytes, and a refusal or write failure must
 * leave all four as they were. The last test opens the dialog from the main window and checks it
 * is destroyed after closing.
 */
#include "app/gui/main_window.h"
#include "market/quote_urls.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "support/message_recorder.h"
#include "support/test_env.h"
#include "tools/gui/reset_dialog.h"
#include "tools/reset.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace fs = std::filesystem;

namespace {

class ResetDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // remove_all clears whatever an earlier run left at these names, folder or file.
        for (const char* name : {"1.ini", "ssjl.ini", "sec.ini", "tmd.ini"}) {
            fs::remove_all(programFile(name));
        }
        // The user's list, search history and settings as they were before the reset.
        ASSERT_TRUE(writeFileAtomic(programFile("1.ini"), std::string("\x00my list", 8)));
        ASSERT_TRUE(writeFileAtomic(programFile("ssjl.ini"), "sh600519|sz000001"));
        ASSERT_TRUE(writeFileAtomic(programFile("sec.ini"), "[选择框]\r\n选择框A=1\r\n"));
        ASSERT_TRUE(writeFileAtomic(programFile("tmd.ini"), "180"));
        // Returning a RestartFailure makes the dialog take its failed-restart path while the
        // counter records the call.
        m_dialog = std::make_unique<ResetDialog>(nullptr, [this] {
            ++m_restarts;
            return RestartFailure{"stopped by the test"};
        });
        m_dialog->show();
    }

    // The stand-in list is no holdings file; a later test's main window would stop on it.
    void TearDown() override { fs::remove(programFile("1.ini")); }

    // Answers the confirmation with `confirm` (1 = "取消", 2 = "确定"), every later message with
    // its only button.
    void answer(int confirm) { m_recorder.queueAnswer(confirm); }

    void pressReset() {
        m_dialog->findChild<QPushButton*>(QStringLiteral("超级按钮_确定"))->click();
    }

    // "<missing>" makes an absent file fail comparisons visibly rather than match an empty
    // expectation.
    std::string file(const char* name) { return readFile(programFile(name)).value_or("<missing>"); }

    void expectOtherFilesUntouched() {
        EXPECT_EQ(file("ssjl.ini"), "sh600519|sz000001");
        EXPECT_EQ(file("sec.ini"), "[选择框]\r\n选择框A=1\r\n");
        EXPECT_EQ(file("tmd.ini"), "180");
    }

    std::unique_ptr<ResetDialog> m_dialog;
    MessageRecorder m_recorder;
    // Bound to the recorder's vector; it is declared after m_recorder so the recorder exists when
    // this reference is initialised.
    const std::vector<MessageRecorder::Message>& m_messages = m_recorder.messages();
    int m_restarts = 0;
};

TEST_F(ResetDialogTest, ShowsItsTextsAndLinksToTheConfiguredHelp) {
    struct Expected {
        const char* name;
        const char* text;
    };
    const Expected expected[] = {
        {"透明标签_标题", "修复提示"},
        {"标签_日常任务_玄冥神殿1",
         "在进行重置修复前，建议您先检查“股票代码”及“前缀所属交易所代码”是否输入正确，如有误优先自"
         "行纠正"
         "修改即可解决\r\n\r\n自选股数量较多，懒得寻找错误的情况下可尝试重置修复"},
        {"标签_日常任务_玄冥神殿2", "主要针对“执行监控”时的报错进行重置修复"},
        {"标签_日常任务_玄冥神殿3", "若退出软件时报错，此属正常现象，不影响软件功能使用，无需理会"},
    };
    for (const Expected& e : expected) {
        auto* label = m_dialog->findChild<QLabel*>(QString::fromUtf8(e.name));
        ASSERT_NE(label, nullptr) << e.name;
        EXPECT_EQ(label->text(), QString::fromUtf8(e.text)) << e.name;
    }
    auto* link = m_dialog->findChild<QPushButton*>(QStringLiteral("超级链接框_窗口信息框"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), QStringLiteral("如何正确区分股票前缀交易所代码\n？"));
    // The link's tooltip must equal the help page's service URL.
    EXPECT_EQ(link->toolTip(), QString::fromStdString(serviceUrl(Service::HelpPage)));
    EXPECT_EQ(m_dialog->findChild<QPushButton*>(QStringLiteral("超级按钮_确定"))->text(),
              QStringLiteral("重置修复"));
    EXPECT_EQ(m_dialog->findChild<QPushButton*>(QStringLiteral("超级按钮_取消"))->text(),
              QStringLiteral("取消"));
    EXPECT_TRUE(m_dialog->isModal());
}

TEST_F(ResetDialogTest, ConfirmedResetWritesTheDefaultBytesAndRequestsTheRestart) {
    answer(2);
    pressReset();
    // Three messages in order: the confirmation with 取消 and 确定, the success notice, and, since the
    // callback reports failure, the notice to restart by hand.
    ASSERT_EQ(m_messages.size(), 3u);
    EXPECT_EQ(m_messages[0].title, QStringLiteral("提示"));
    EXPECT_EQ(m_messages[0].text,
              QStringLiteral(
                  "重置修复将恢复软件初始状态，您添加的股票数据会被删除。\r\n\r\n确认继续吗？"));
    EXPECT_EQ(m_messages[0].buttons, (QStringList{"取消", "确定"}));
    EXPECT_EQ(m_messages[1].text, QStringLiteral("重置修复成功，点击确定将自动重启软件"));
    EXPECT_EQ(m_messages[1].buttons, (QStringList{"确定"}));
    for (const MessageRecorder::Message& message : m_messages) {
        EXPECT_TRUE(message.keepOnTop) << message.text.toStdString();
    }
    EXPECT_EQ(m_restarts, 1);
    // The fixture file under the test data holds the expected default bytes.
    EXPECT_EQ(file("1.ini"), readFile(testDataPath("default_holdings.ini")).value_or(""));
    expectOtherFilesUntouched();
    // The restart did not happen (the test stopped it): the user is told instead of waiting.
    EXPECT_EQ(m_messages[2].text,
              QStringLiteral("重置修复已完成，但软件未能自动重启，请手动重启软件"));
}

TEST_F(ResetDialogTest, FailedRestartAsksForTheListToFollowTheResetFile) {
    // Emitted exactly once after a confirmed reset whose restart fails.
    QSignalSpy replaced(m_dialog.get(), &ResetDialog::holdingsFileReplaced);
    answer(2);
    pressReset();
    EXPECT_EQ(replaced.count(), 1);
}

TEST_F(ResetDialogTest, CancelledConfirmationLeavesEverythingAsItWas) {
    answer(1);
    pressReset();
    // Only the confirmation is shown; answering 取消 stops before any write or restart and keeps the
    // dialog open.
    EXPECT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(file("1.ini"), std::string("\x00my list", 8));
    expectOtherFilesUntouched();
    EXPECT_EQ(m_restarts, 0);
    EXPECT_TRUE(m_dialog->isVisible());
}

TEST_F(ResetDialogTest, ReadOnlyHoldingsFileReportsFailureAndKeepsTheDialogOpen) {
    // Leaving only read permissions makes the write fail, giving the confirmation plus one failure
    // message.
    fs::permissions(programFile("1.ini"), fs::perms::owner_read | fs::perms::group_read);
    answer(2);
    pressReset();
    ASSERT_EQ(m_messages.size(), 2u);
    EXPECT_EQ(m_messages[1].title, QStringLiteral("提示"));
    EXPECT_EQ(m_messages[1].text, QStringLiteral("重置修复失败，请尝试手动修复"));
    EXPECT_EQ(m_messages[1].buttons, (QStringList{"确定"}));
    EXPECT_TRUE(m_messages[1].keepOnTop);
    EXPECT_EQ(m_restarts, 0);
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_EQ(file("1.ini"), std::string("\x00my list", 8));
    expectOtherFilesUntouched();
}

TEST_F(ResetDialogTest, UnwritableProgramFolderReportsFailure) {
    std::string blocker = makeTestFolder("blocked") + "/file";
    ASSERT_TRUE(writeFileAtomic(blocker, "x"));
    // The program home is placed under a regular file, so no folder can be created there and the
    // reset cannot write.
    ScopedDeployment home(&Deployment::programHome, (blocker + "/program"));
    answer(2);
    pressReset();
    ASSERT_EQ(m_messages.size(), 2u);
    EXPECT_EQ(m_messages[1].text, QStringLiteral("重置修复失败，请尝试手动修复"));
    EXPECT_EQ(m_restarts, 0);
}

TEST_F(ResetDialogTest, CancelButtonClosesTheDialog) {
    m_dialog->findChild<QPushButton*>(QStringLiteral("超级按钮_取消"))->click();
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_TRUE(m_messages.empty());
}

// Enter and Esc both take the safe way out: the focused 取消, never the reset.
TEST_F(ResetDialogTest, EnterAndEscCloseWithoutResetting) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        // Shown again on each pass because the previous key closed it.
        m_dialog->show();
        m_dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_dialog.get()));
        QWidget* focused = m_dialog->focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->objectName(), QStringLiteral("超级按钮_取消"));
        // Both keys must reject the dialog, leaving no message and the list file unchanged.
        QTest::keyClick(focused, key);
        EXPECT_FALSE(m_dialog->isVisible()) << key;
        EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
    }
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(file("1.ini"), std::string("\x00my list", 8));
    // The dialog offers no minimise or maximise button.
    EXPECT_FALSE(m_dialog->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(m_dialog->windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST(MainWindowReset, ButtonOpensTheModalResetDialog) {
    MainWindow window;
    window.startUp();
    window.findChild<QPushButton*>(QStringLiteral("超级按钮_配置管理_游戏控制_详情1"))->click();
    auto* dialog = window.findChild<ResetDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), dialog);
    dialog->findChild<QPushButton*>(QStringLiteral("超级按钮_取消"))->click();
    // Processing deferred deletes is needed before the check, since a dialog deleted later is only
    // destroyed when those posted events run.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.findChild<ResetDialog*>(), nullptr) << "closed dialogs are destroyed";
}

} // namespace
