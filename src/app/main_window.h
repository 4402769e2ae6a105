#pragma once

#include <QPoint>
#include <QWidget>

class QLabel;
class QTabWidget;
class QTextBrowser;
class HoldingsPage;
class QueryPage;
class SettingsPage;
class TrayWidget;
class UpdatePage;

// The program's main window: a frameless window with its own caption strip, the tab control
// 高级选择夹_功能页 with its six pages, and the status line.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    // The start-up sequence of the window, run once after it is built and before it shows.
    void startUp();

    // "—": into the tray, or, where the desktop has no tray, minimised as any window.
    void minimiseToTray();
    // Back from the tray, with the monitor window if one is open.
    void showMainProgram();
    void showAbout();

    // Every way out of the program ends here: the holdings are saved, the monitor window and
    // the tray icon go, the window hides and asks for its deletion, and exited() tells the
    // program to end its event loop (also a modal one still open).
    void exitProgram();

signals:
    void exited();

protected:
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void buildCaptionStrip();
    void buildTabs();
    void buildStatusLine();
    void showHelpDocument();
    void onPageChanged(int index);
    void openResetDialog();

    QTabWidget* m_tabs = nullptr;
    HoldingsPage* m_holdingsPage = nullptr;
    QueryPage* m_queryPage = nullptr;
    SettingsPage* m_settingsPage = nullptr;
    QTextBrowser* m_helpBrowser = nullptr;
    UpdatePage* m_updatePage = nullptr;
    TrayWidget* m_tray = nullptr;
    QPoint m_dragOffset;
    bool m_dragging = false;
    bool m_exiting = false;
};
