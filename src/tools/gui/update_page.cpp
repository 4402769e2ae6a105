/*
 * Builds the update page and runs an update check. checkForUpdate reads the system name, asks the
 * user to accept a possibly slow download, checks the network through the injected source, then
 * fetches and judges the update page in a background job. showVerdict re-enables the button and
 * shows the result text and colour, plus the details for a new version. Every path past the
 * question ends with the Windows 7 notice check and checkFinished.
 */
#include "tools/gui/update_page.h"

#include "market/http_request.h"
#include "market/quote_urls.h"
#include "platform/gui/shell.h"
#include "platform/system_name.h"
#include "platform/temp_pages.h"
#include "tools/update_check.h"
#include "ui/gui/browser_menu.h"
#include "ui/gui/colour.h"
#include "ui/gui/design.h"
#include "ui/gui/link_label.h"
#include "ui/gui/message_window.h"
#include "ui/gui/open_link.h"
#include "ui/gui/question_box.h"
#include "ui/gui/resource_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>

// The network source starts empty; until setNetworkStateSource is called, every check stops at the
// network-failure message.
UpdatePage::UpdatePage(QWidget* parent) : QWidget(parent), m_systemNameSource(systemDisplayName) {
    setObjectName("检测更新");
    m_checkButton = addControl<QPushButton>(this, "超级按钮_用户购卡4", onPage(20, 40, 100, 30),
                                            QStringLiteral("检测更新"));
    connect(m_checkButton, &QPushButton::clicked, this, &UpdatePage::checkForUpdate);
    m_ownVersionLabel = addControl<QLabel>(this, "标签_日常任务_玄冥神殿1",
                                           onPage(140, 44, 200, 24), QStringLiteral("当前版本："));
    m_result = addControl<QLabel>(this, "标签_日常任务_玄冥神殿2", onPage(340, 44, 200, 24),
                                  QStringLiteral("检测到新版本"));
    m_result->hide();
    m_details = addControl<QPlainTextEdit>(this, "编辑框11", onPage(20, 80, 760, 100),
                                           QStringLiteral("获取失败..."));
    m_details->setReadOnly(true);
    m_details->setAccessibleName(QStringLiteral("更新信息"));
    m_details->hide();
    // Hidden and placed off the page; it only holds the page text that showVerdict stores.
    m_pageText = addControl<QPlainTextEdit>(this, "编辑框10", QRect(-1000, -1000, 10, 10));
    m_pageText->hide();
    auto* siteLink = addControl<LinkLabel>(this, "更多历史记录1", onPage(560, 44, 140, 24),
                                           QStringLiteral("手动查看最新版本"));
    connect(siteLink, &LinkLabel::pressed, this, [] { openLink(serviceUrl(Service::UpdateSite)); });
    m_systemName = addControl<QLineEdit>(this, "系统版本编辑框1", onPage(20, 190, 270, 26));
    m_systemName->setReadOnly(true);
    m_systemName->setAccessibleName(QStringLiteral("系统版本"));

    auto* greeting =
        addControl<QLabel>(this, "标签4", onPage(20, 230, 270, 160),
                           QStringLiteral("岚湖似火，寓意丰收。愿大家都能在茫茫股海里丰收满满\r\n\r"
                                          "\n创作不易，有能力的朋友可自愿性支持下"));
    greeting->setWordWrap(true);
    m_picture = addControl<QLabel>(this, "图片框1", onPage(310, 190, 472, 270));
    m_picture->setAccessibleName(QStringLiteral("岚湖"));
    // The notice covers the area of the system name, greeting and picture; it is added after them,
    // so when shown it lies over them.
    m_notice = addControl<QTextBrowser>(this, "检测win7超文本浏览框1", onPage(20, 190, 760, 270));
    // Links are not followed inside the browser; anchorClicked hands each one to openLink.
    m_notice->setOpenLinks(false);
    connect(m_notice, &QTextBrowser::anchorClicked, this,
            [](const QUrl& url) { openLink(url.toString().toStdString()); });
    m_notice->hide();
}

// The greeting picture is drawn when the page is first shown, not while the program starts.
void UpdatePage::showEvent(QShowEvent* event) {
    // A null pixmap means the picture has not been drawn yet, so later shows skip the loading and
    // scaling.
    if (m_picture->pixmap().isNull()) {
        m_picture->setPixmap(
            QPixmap(QStringLiteral(":/greeting.svg"))
                .scaled(m_picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    QWidget::showEvent(event);
}

void UpdatePage::showOwnVersion(const QString& version) {
    m_ownVersion = version;
    m_ownVersionLabel->setText(QStringLiteral("当前版本：") + version);
}

void UpdatePage::setNetworkStateSource(std::function<bool()> networkWorks) {
    m_networkWorks = std::move(networkWorks);
}

void UpdatePage::setSystemNameSource(std::function<std::string()> systemName) {
    m_systemNameSource = std::move(systemName);
}

void UpdatePage::checkForUpdate() {
    // The name is read before the question so the Windows 7 check has it on every path; a
    // cancelled question returns without checkFinished.
    m_systemName->setText(QString::fromStdString(m_systemNameSource()));
    m_details->hide();
    if (!askOkCancel(QStringLiteral("提示"),
                     QStringLiteral("因更新接口托管于Github（国外），国外访问较慢甚至有几率卡死，"
                                    "如遇卡死请关软件再试几次。\r\n\r\n您了解了吗？"))) {
        return;
    }
    // An unset source counts the same as a network that does not work.
    if (!m_networkWorks || !m_networkWorks()) {
        showMessageWindow(QStringLiteral("提示"),
                          QStringLiteral("本机网络异常，无法更新，请检查您的电脑网络"));
        showWindows7NoticeIfNeeded();
        emit checkFinished();
        return;
    }
    // The download and the reading of the page run beside the window so neither a slow host
    // nor a hostile page freezes it; the button waits for the answer so two checks cannot
    // cross.
    bool started = m_jobs.run<UpdateVerdict>(
        [url = serviceUrl(Service::UpdatePage),
         ownVersion = m_ownVersion.toStdString()](std::stop_token stop) {
            std::string bytes = httpGetBytes(url, stop);
            // An empty download is passed on as no page at all, so judgeUpdatePage treats it the
            // same as a missing page.
            return judgeUpdatePage(bytes.empty() ? std::nullopt
                                                 : std::optional<std::string>(std::move(bytes)),
                                   ownVersion, stop);
        },
        [this](const UpdateVerdict& verdict) { showVerdict(verdict); });
    // If the job does not start, the verdict for a missing page is shown at once on this thread,
    // so the user still sees a result and checkFinished still fires.
    if (started) {
        m_checkButton->setEnabled(false);
    } else {
        showVerdict(judgeUpdatePage(std::nullopt, m_ownVersion.toStdString()));
    }
}

void UpdatePage::showVerdict(const UpdateVerdict& verdict) {
    // Re-enabled here because both the background answer and the not-started path end in this
    // method.
    m_checkButton->setEnabled(true);
    m_pageText->setPlainText(QString::fromStdString(verdict.pageText));
    m_result->setText(QString::fromStdString(verdict.resultText));
    m_result->setStyleSheet(textColourRule(verdict.rgb));
    m_result->show();
    // For any other outcome the details stay hidden, as checkForUpdate left them.
    if (verdict.outcome == UpdateOutcome::NewVersion) {
        m_details->setPlainText(QString::fromStdString(verdict.details));
        m_details->setStyleSheet(textColourRule(0xFF0000));
        m_details->show();
    }
    showWindows7NoticeIfNeeded();
    emit checkFinished();
}

void UpdatePage::showWindows7NoticeIfNeeded() {
    if (!needsWindows7Notice(m_systemName->text().toStdString())) {
        return;
    }
    QString page = resourceText(QStringLiteral(":/win7_notice.html"));
    // The page is written to a temporary file and read back; when the read gives nothing, the
    // resource text is shown directly.
    writeTempPage(kWindows7NoticeName, page.toStdString());
    std::string written = readTempPage(kWindows7NoticeName);
    m_notice->setHtml(written.empty() ? page : QString::fromStdString(written));
    suppressBrowserContextMenu(m_notice);
    m_notice->show();
}
