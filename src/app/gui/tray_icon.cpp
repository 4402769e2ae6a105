/*
 * Wraps one tray icon and its three-item menu, turning menu picks and left or double clicks into
 * TrayIcon signals. Menu and icon are children of the owner widget, so they live as long as it
 * does. place() asks whether a tray host exists each time it is called, through the test hook when
 * one is set, and only then shows the icon.
 */
#include "app/gui/tray_icon.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

namespace {

// One hook is shared by every TrayIcon; it is created empty on first use and replaced by
// setTrayAvailabilityHook.
std::function<bool()>& trayAvailabilityHook() {
    static std::function<bool()> hook;
    return hook;
}

bool trayAvailable() {
    const std::function<bool()>& hook = trayAvailabilityHook();
    return hook ? hook() : QSystemTrayIcon::isSystemTrayAvailable();
}

} // namespace

TrayIcon::TrayIcon(QWidget* owner) : QObject(owner) {
    m_menu = new QMenu(owner);
    m_menu->setObjectName("弹出菜单");
    connect(m_menu->addAction(QStringLiteral("显示主程序(&F)")), &QAction::triggered, this,
            &TrayIcon::showMainProgramRequested);
    connect(m_menu->addAction(QStringLiteral("关于我(&A)")), &QAction::triggered, this,
            &TrayIcon::aboutRequested);
    connect(m_menu->addAction(QStringLiteral("退出(&E)")), &QAction::triggered, this,
            &TrayIcon::exitRequested);

    m_icon = new QSystemTrayIcon(QIcon(QStringLiteral(":/icon.svg")), owner);
    m_icon->setObjectName("托盘图标");
    m_icon->setToolTip(QStringLiteral("托盘图标测试"));
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason why) {
                // Only these two reasons show the program; a context click opens the menu set
                // above instead.
                if (why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::DoubleClick) {
                    emit showMainProgramRequested();
                }
            });
}

bool TrayIcon::place() {
    if (!trayAvailable()) {
        return false;
    }
    m_icon->show();
    return true;
}

void TrayIcon::remove() {
    m_icon->hide();
}

void TrayIcon::setTip(const QString& text) {
    m_icon->setToolTip(text.isEmpty() ? QStringLiteral("托盘图标测试") : text);
}

QString TrayIcon::tip() const {
    return m_icon->toolTip();
}

// True only while the icon is shown, so remove() makes it false.
bool TrayIcon::isPlaced() const {
    return m_icon->isVisible();
}

void setTrayAvailabilityHook(std::function<bool()> hook) {
    trayAvailabilityHook() = std::move(hook);
}
