#pragma once

#include <QPoint>
#include <QWidget>

class QLabel;
class QTabWidget;
class QTextBrowser;
class HoldingsPage;
class QueryPage;
class SettingsPage;
class UpdatePage;

// The program's main window: a frameless window with its own caption strip, the tab control
// 高级选择夹_功能页 with its six pages, and the status line.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    // The start-up sequence of the window, run once after it is built and before it shows.
    void startUp();

    // Every way out of the program ends here.
    void exitProgram();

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
    QPoint m_dragOffset;
    bool m_dragging = false;
    bool m_exiting = false;
};
