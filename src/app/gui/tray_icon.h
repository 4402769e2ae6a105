#pragma once

#include <QObject>
#include <functional>

class QMenu;
class QSystemTrayIcon;
class QWidget;

// The main window's one tray icon (tip "托盘图标测试") and its menu 弹出菜单. The icon is
// created once and only shown or hidden, so there is never more than one.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QWidget* owner);

    // Shows the icon; false, and nothing shown, when the desktop has no tray to show it in.
    bool place();
    void remove();
    bool isPlaced() const;

    QMenu* menu() const { return m_menu; }

    // The tip; an empty text brings back the designed "托盘图标测试".
    void setTip(const QString& text);
    QString tip() const;

signals:
    void showMainProgramRequested(); // "显示主程序(&F)" or a left click on the icon
    void aboutRequested();           // "关于我(&A)"
    void exitRequested();            // "退出(&E)"

private:
    QSystemTrayIcon* m_icon = nullptr;
    QMenu* m_menu = nullptr;
};

// Test hook: decides in place of QSystemTrayIcon::isSystemTrayAvailable whether a tray host
// is there. An empty hook asks the desktop again.
void setTrayAvailabilityHook(std::function<bool()> hook);
