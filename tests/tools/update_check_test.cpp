/*
 * Tests the update check in two layers. judgeUpdatePage and readUpdateFields read a page whose
 * version, address and notes are enciphered fields framed by ~, * and $, and turn it into an
 * outcome, a colour and texts; pageWith builds such pages with EncipherField. UpdatePage is then
 * driven through its button against SimProcess replies, while hooks answer the question box and
 * supply the network state and system name, and QSignalSpy waits for checkFinished. OpenedUrls
 * catches the addresses that the main window asks the desktop to open.
 */
#include "app/gui/main_window.h"
#include "platform/charset.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/temp_pages.h"
#include "support/message_recorder.h"
#include "support/sim_process.h"
#include "support/test_env.h"
#include "tools/gui/update_page.h"
#include "tools/update_check.h"
#include "tools/update_cipher.h"
#include "ui/gui/question_box.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QUrl>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Enciphers UTF-8 text as GBK with a fixed salt; a refused salt yields "?" so the page is still
// built and the test fails on its content.
std::string field(std::string_view utf8, std::string_view salt = "Qx") {
    return EncipherField(utf8ToGbk(utf8), kUpdateCipherKey, salt).value_or("?");
}

// The ~AAAA~ pair after the real fields is a second ~ pair, so a reader that takes any pair but
// the first gives a different version.
std::string pageWith(std::string_view version, std::string_view address, std::string_view notes) {
    return "<html><body><p>v ~" + field(version) + "~</p><p>d *" + field(address) + "*</p><p>n $" +
           field(notes) + "$</p><p>later ~AAAA~ ignored</p></body></html>";
}

// Repeats <div> until the text is at least `bytes` long; since each tag is five characters, the
// result can overshoot by up to four.
std::string unclosedTags(std::size_t bytes) {
    std::string tags;
    while (tags.size() < bytes) {
        tags += "<div>";
    }
    return tags;
}

TEST(UpdateVerdict, Table) {
    struct Case {
        const char* name;
        std::optional<std::string> page;
        UpdateOutcome outcome;
        const char* result;
    };
    // Any version text that differs from 1.0, an older or an empty one included, is news; failures
    // come from a missing page, absent or unpaired fields, or fields behind 200 KiB of unclosed
    // tags.
    const Case cases[] = {
        {"same version", pageWith("1.0", "https://x/d", "无"), UpdateOutcome::UpToDate,
         "当前已是最新版本了"},
        {"newer version", pageWith("1.1", "https://x/d", "修正"), UpdateOutcome::NewVersion,
         "检测到新版本"},
        {"older version is news too", pageWith("0.9", "a", "b"), UpdateOutcome::NewVersion,
         "检测到新版本"},
        {"empty version field differs", pageWith("", "a", "b"), UpdateOutcome::NewVersion,
         "检测到新版本"},
        {"failed download", std::nullopt, UpdateOutcome::CheckFailed, "获取失败..."},
        {"page without fields", std::string("<html>维护中</html>"), UpdateOutcome::CheckFailed,
         "获取失败..."},
        {"a field missing its pair", std::string("~AB~ *CD* $EF"), UpdateOutcome::CheckFailed,
         "获取失败..."},
        {"fields behind 200 KiB of unclosed tags",
         unclosedTags(200 * 1024) + pageWith("1.1", "a", "b"), UpdateOutcome::CheckFailed,
         "获取失败..."},
    };
    for (const Case& c : cases) {
        UpdateVerdict verdict = judgeUpdatePage(c.page, "1.0");
        EXPECT_EQ(verdict.outcome, c.outcome) << c.name;
        EXPECT_EQ(verdict.resultText, c.result) << c.name;
        // The colour is green 0x008000 only for UpToDate; news and failure are both red 0xFF0000.
        EXPECT_EQ(verdict.rgb, c.outcome == UpdateOutcome::UpToDate ? 0x008000u : 0xFF0000u)
            << c.name;
    }
}

TEST(UpdateVerdict, DetailsOfANewVersionInChinese) {
    UpdateVerdict verdict =
        judgeUpdatePage(pageWith("1.1", "https://x/d.tar.gz", "1、刷新更稳定"), "1.0");
    // The details join the three labelled fields with blank lines, and every break is CR LF.
    EXPECT_EQ(verdict.details,
              "最新版本：1.1\r\n\r\n下载地址：https://x/d.tar.gz\r\n\r\n更新内容：1、刷新更稳定");
}

TEST(UpdateVerdict, OnlyTheFirstPairOfEachDelimiterCounts) {
    // The second ~ pair, holding 9.9, is ignored, and the version comes from the first pair.
    auto fields = readUpdateFields("x ~" + field("1.2") + "~ y ~" + field("9.9") + "~ *" +
                                   field("a") + "* $" + field("n") + "$");
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->version, "1.2");
}

TEST(UpdateVerdict, Windows7NoticeOnlyForExactlyWindows7) {
    EXPECT_TRUE(needsWindows7Notice("Windows 7"));
    // The match is exact: a single trailing space is enough to skip the notice.
    EXPECT_FALSE(needsWindows7Notice("Windows 7 "));
    EXPECT_FALSE(needsWindows7Notice("Debian GNU/Linux 12 (bookworm)"));
}

// Receives what the program asks the desktop to open.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    // Registers this object for http and https, so QDesktopServices::openUrl calls open() instead
    // of starting a browser; the destructor removes both handlers again.
    OpenedUrls() {
        for (const char* scheme : {"http", "https"}) {
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
        }
    }
    ~OpenedUrls() override {
        for (const char* scheme : {"http", "https"}) {
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        }
    }
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

class UpdatePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hook records the question's text and whether Cancel is its default button, then
        // answers with m_answerOk instead of waiting for a user.
        setQuestionBoxHook([this](QMessageBox& box) {
            m_question = box.text();
            m_defaultIsCancel = box.defaultButton() == box.button(QMessageBox::Cancel);
            return m_answerOk;
        });
        // The page compares the fetched version against 1.0, the version the SimProcess replies
        // below are measured against.
        m_page.showOwnVersion(QStringLiteral("1.0"));
        m_page.setNetworkStateSource([this] { return m_networkWorks; });
        m_page.setSystemNameSource([this] { return m_systemName; });
    }
    void TearDown() override { setQuestionBoxHook({}); }

    // The spy is created before the click, and the wait is skipped when checkFinished already came
    // during the click; a check that does not finish within 20 seconds fails the test.
    void runCheckAndWait() {
        QSignalSpy finished(&m_page, &UpdatePage::checkFinished);
        m_page.findChild<QPushButton*>(QStringLiteral("超级按钮_用户购卡4"))->click();
        if (finished.isEmpty()) {
            ASSERT_TRUE(finished.wait(20000));
        }
    }
    QLabel* result() {
        return m_page.findChild<QLabel*>(QStringLiteral("标签_日常任务_玄冥神殿2"));
    }
    QPlainTextEdit* details() {
        return m_page.findChild<QPlainTextEdit*>(QStringLiteral("编辑框11"));
    }

    UpdatePage m_page;
    MessageRecorder m_recorder;
    // Tests change these fields before running the check, and the sources installed in SetUp read
    // them at the moment of each call.
    bool m_answerOk = true;
    bool m_networkWorks = true;
    std::string m_systemName = "Debian GNU/Linux 12 (bookworm)";
    QString m_question;
    bool m_defaultIsCancel = false;
};

TEST_F(UpdatePageTest, CancelInTheQuestionDoesNothing) {
    m_answerOk = false;
    // Clicks without waiting for checkFinished; after Cancel the result label must stay hidden and
    // no message may appear.
    m_page.findChild<QPushButton*>(QStringLiteral("超级按钮_用户购卡4"))->click();
    EXPECT_TRUE(m_question.startsWith(QStringLiteral("因更新接口托管于Github（国外）")));
    EXPECT_TRUE(m_question.endsWith(QStringLiteral("\r\n\r\n您了解了吗？")));
    EXPECT_TRUE(m_defaultIsCancel);
    EXPECT_TRUE(result()->isHidden());
    EXPECT_TRUE(m_recorder.messages().empty());
    // The system name from the source is shown even though the check was cancelled.
    EXPECT_EQ(m_page.findChild<QLineEdit*>(QStringLiteral("系统版本编辑框1"))->text(),
              QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
}

TEST_F(UpdatePageTest, SameVersionIsGreenWithoutDetails) {
    // SimProcess serves a page with version 1.0, and serviceBase points the check at it for the
    // length of this test.
    SimProcess sim({"--update-version", "1.0"});
    ScopedDeployment base(&Deployment::serviceBase, sim.baseUrl());
    runCheckAndWait();
    EXPECT_EQ(result()->text(), QStringLiteral("当前已是最新版本了"));
    EXPECT_TRUE(result()->styleSheet().contains(QStringLiteral("008000")));
    EXPECT_FALSE(result()->isHidden());
    EXPECT_TRUE(details()->isHidden());
}

TEST_F(UpdatePageTest, NewerVersionIsRedWithItsDetails) {
    SimProcess sim({"--update-version", "1.1"});
    ScopedDeployment base(&Deployment::serviceBase, sim.baseUrl());
    runCheckAndWait();
    EXPECT_EQ(result()->text(), QStringLiteral("检测到新版本"));
    EXPECT_TRUE(result()->styleSheet().contains(QStringLiteral("ff0000")));
    EXPECT_FALSE(details()->isHidden());
    // The details box shows LF breaks where the verdict text used CR LF.
    EXPECT_TRUE(details()->toPlainText().startsWith(QStringLiteral("最新版本：1.1\n\n下载地址：")));
}

TEST_F(UpdatePageTest, UnreachablePageIsAFailedCheckNotNews) {
    runCheckAndWait(); // the test environment's services answer nowhere
    EXPECT_EQ(result()->text(), QStringLiteral("获取失败..."));
    EXPECT_TRUE(details()->isHidden());
}

// A hostile or broken page is read beside the window within its bounds and answers as a failed
// check, whatever its size up to the largest reply a transfer keeps.
TEST_F(UpdatePageTest, PageOfUnclosedTagsIsAFailedCheck) {
    // Each size gets its own replies folder, which SimProcess serves under
    // lanhu-monitor/update.html.
    for (std::size_t bytes : {std::size_t{200 * 1024}, std::size_t{4 * 1024 * 1024 - 4096}}) {
        std::string replies = makeTestFolder("unclosed-" + std::to_string(bytes));
        std::filesystem::create_directories(replies + "/lanhu-monitor");
        ASSERT_TRUE(writeFileAtomic(replies + "/lanhu-monitor/update.html",
                                    unclosedTags(bytes) + pageWith("1.1", "a", "b")));
        SimProcess sim({"--replies", replies});
        ScopedDeployment base(&Deployment::serviceBase, sim.baseUrl());
        runCheckAndWait();
        EXPECT_EQ(result()->text(), QStringLiteral("获取失败...")) << bytes;
        EXPECT_TRUE(details()->isHidden()) << bytes;
        // The button must be usable again after each failed check, or the next round of the loop
        // could not click it.
        EXPECT_TRUE(
            m_page.findChild<QPushButton*>(QStringLiteral("超级按钮_用户购卡4"))->isEnabled());
    }
}

TEST_F(UpdatePageTest, NetworkDownTellsTheUserAndFetchesNothing) {
    m_networkWorks = false;
    // runCheckAndWait still returns here, so checkFinished is emitted even when nothing is
    // fetched.
    runCheckAndWait();
    ASSERT_EQ(m_recorder.messages().size(), 1u);
    EXPECT_EQ(m_recorder.messages()[0].text,
              QStringLiteral("本机网络异常，无法更新，请检查您的电脑网络"));
    EXPECT_EQ(m_recorder.messages()[0].buttons, QStringList{QStringLiteral("取消")});
    EXPECT_TRUE(result()->isHidden());
}

TEST_F(UpdatePageTest, Windows7GetsTheTlsNoticeAlsoWhenTheNetworkIsDown) {
    // The notice appears even with the network down, and its page is also written as a GBK file at
    // tempPagePath.
    m_systemName = "Windows 7";
    m_networkWorks = false;
    runCheckAndWait();
    auto* notice = m_page.findChild<QTextBrowser*>(QStringLiteral("检测win7超文本浏览框1"));
    EXPECT_FALSE(notice->isHidden());
    EXPECT_TRUE(notice->toPlainText().contains(QStringLiteral("TLS 1.2")));
    auto bytes = readFile(tempPagePath(kWindows7NoticeName));
    ASSERT_TRUE(bytes);
    EXPECT_NE(bytes->find(utf8ToGbk("Windows 7 用户请注意")), std::string::npos);
}

TEST(WebActions, FeedbackAndUpdateSiteOpenTheirAddressesInTheBrowser) {
    // With an empty service base, both actions must still reach OpenedUrls, first the feedback
    // address and then an https update site.
    ScopedDeployment base(&Deployment::serviceBase, "");
    OpenedUrls opened;
    MainWindow window;
    window.findChild<QPushButton*>(QStringLiteral("超级按钮_配置管理_游戏控制_详情2"))->click();
    auto* link = window.findChild<QLabel*>(QStringLiteral("更多历史记录1"));
    // Invokes pressed by name, because the link is only looked up as a QLabel.
    QMetaObject::invokeMethod(link, "pressed");
    ASSERT_EQ(opened.urls.size(), 2);
    EXPECT_TRUE(opened.urls[0].toString().contains(QStringLiteral("feedback")));
    EXPECT_EQ(opened.urls[1].scheme(), QStringLiteral("https"));
}

} // namespace

#include "update_check_test.moc"
