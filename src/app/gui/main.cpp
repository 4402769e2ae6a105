#include "app/gui/bench_probe.h"
#include "app/gui/command_line.h"
#include "app/gui/main_window.h"
#include "app/single_instance.h"
#include "platform/gui/termination.h"
#include "program_info.h"
#include "ui/gui/qt_translations.h"

#include <QApplication>
#include <QPointer>
#include <QTranslator>
#include <optional>

int main(int argc, char* argv[]) {
    if (std::optional<int> exitCode = answerCommandLine(argc, argv)) {
        return *exitCode;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lanhu-monitor"));
    QApplication::setApplicationVersion(QString::fromUtf8(kProgramVersion));
    // Ties the window to the installed menu entry, for task bars and Wayland compositors.
    QGuiApplication::setDesktopFileName(QString::fromUtf8(kDesktopFileName));
    // Only the exit routine ends the program: the main window hides in the tray, and notices
    // and message windows come and go meanwhile.
    QApplication::setQuitOnLastWindowClosed(false);
    QTranslator qtChineseTexts;
    if (loadQtChineseTexts(qtChineseTexts)) {
        QApplication::installTranslator(&qtChineseTexts);
    }
    // A second copy ends here, silently and before it has shown anything.
    ensureSingleInstance();
    QPointer<MainWindow> window = new MainWindow;
    bool exited = false;
    QObject::connect(window, &MainWindow::exited, &app, [&exited] {
        exited = true;
        QCoreApplication::exit(0);
    });
    // A logout or a kill request leaves through the same exit routine, so 1.ini is saved.
    onTerminationRequest(window, [window] {
        if (window) {
            window->exitProgram();
        }
    });
    installBenchProbe(window);
    window->startUp();
    window->show();
    // The probe runs beside the window once it has painted; its answer arrives in the loop.
    window->checkNetworkAtStart();
    // The exit routine may already have run during start-up, before any loop could end.
    if (!exited) {
        QApplication::exec();
    }
    // Every job the windows started is stopped and joined as they go, so nothing runs under the
    // library clean-ups that follow.
    delete window.data();
    return 0;
}
