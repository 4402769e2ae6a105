/*
 * Starts or opens external programs without waiting for them. Opening runs xdg-open itself when it
 * is installed, so that its exit status can report that nothing took the address.
 */
#include "platform/gui/shell.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

bool startFirstAvailableProgram(const std::vector<std::string>& programs) {
    for (const std::string& program : programs) {
        QString path = QStandardPaths::findExecutable(QString::fromStdString(program));
        // A program that is found but fails to start does not stop the search; the next one is
        // tried.
        if (!path.isEmpty() && QProcess::startDetached(path, {})) {
            return true;
        }
    }
    return false;
}

// xdg-open says by its exit status whether a program took the address; Qt's own opener only
// says whether xdg-open started. Without xdg-open, Qt looks for a browser of its own.
void openWithDesktop(const std::string& url, std::function<void()> unavailable) {
    QUrl address = QUrl::fromUserInput(QString::fromStdString(url));
    QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (!QDesktopServices::openUrl(address) && unavailable) {
            // Queued with a zero timer, so unavailable runs after this function returns, never
            // inside it.
            QTimer::singleShot(0, qApp, unavailable);
        }
        return;
    }
    // Parented to the application so it outlives this call; each outcome below schedules its
    // deletion.
    auto* process = new QProcess(qApp);
    auto failed = [process, unavailable] {
        process->deleteLater();
        if (unavailable) {
            unavailable();
        }
    };
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [failed](QProcess::ProcessError error) {
                         // Only a failed start is handled here; a crash also ends in finished,
                         // which handles it.
                         if (error == QProcess::FailedToStart) {
                             failed();
                         }
                     });
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed](int exitCode, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || exitCode != 0) {
                             failed();
                         } else {
                             process->deleteLater();
                         }
                     });
    process->start(opener, {address.toString()});
}
