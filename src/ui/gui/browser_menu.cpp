/*
 * Switches a text browser's right click between showing no menu and calling a caller's callback.
 */
#include "ui/gui/browser_menu.h"

#include <QTextBrowser>

bool suppressBrowserContextMenu(QTextBrowser* browser, std::function<void()> onRightClick) {
    if (browser == nullptr) {
        return false;
    }
    // Removing every earlier connection first means repeated calls replace the callback instead of
    // adding another one.
    QObject::disconnect(browser, &QWidget::customContextMenuRequested, nullptr, nullptr);
    if (!onRightClick) {
        browser->setContextMenuPolicy(Qt::NoContextMenu);
        return true;
    }
    browser->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(browser, &QWidget::customContextMenuRequested, browser,
                     [callback = std::move(onRightClick)](const QPoint&) { callback(); });
    return true;
}
