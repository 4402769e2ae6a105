#pragma once

#include "platform/gui/background_jobs.h"
#include "tools/update_check.h"

#include <QWidget>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextBrowser;

// The "检测更新" page: own and latest version, the update information and the system name.
class UpdatePage : public QWidget {
    Q_OBJECT
public:
    explicit UpdatePage(QWidget* parent = nullptr);

    // The version shown as "当前版本：" + version, and compared with the update page's.
    void showOwnVersion(const QString& version);

    // Where the page learns whether the network works (the status line says "网络正常") and
    // what the system is called.
    void setNetworkStateSource(std::function<bool()> networkWorks);
    void setSystemNameSource(std::function<std::string()> systemName);

    // "检测更新": ask first (the download may be slow), then fetch in the background.
    void checkForUpdate();

signals:
    // A check has shown its result (or its failure).
    void checkFinished();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showVerdict(const UpdateVerdict& verdict);
    void showWindows7NoticeIfNeeded();

    QString m_ownVersion;
    std::function<bool()> m_networkWorks;
    std::function<std::string()> m_systemNameSource;
    QPushButton* m_checkButton = nullptr;
    QLabel* m_ownVersionLabel = nullptr;
    QLineEdit* m_systemName = nullptr;
    QLabel* m_result = nullptr;
    QLabel* m_picture = nullptr;
    QPlainTextEdit* m_details = nullptr;
    QPlainTextEdit* m_pageText = nullptr;
    QTextBrowser* m_notice = nullptr;
    BackgroundJobs m_jobs; // the download of the update page
};
