#include "app/main_window.h"
#include "app/single_instance.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lanhu-monitor"));
    QApplication::setApplicationDisplayName(QStringLiteral("岚湖股票监控"));
    // A second copy ends here, silently and before it has shown anything.
    ensureSingleInstance();
    auto* window = new MainWindow;
    window->startUp();
    window->show();
    QApplication::exec();
    return 0;
}
