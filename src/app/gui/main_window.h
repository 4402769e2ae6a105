#pragma once

#include "app/connectivity.h"
#include "platform/gui/background_jobs.h"
#include "portfolio/monitor_refresh.h"

#include <QList>
#include <QPoint>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>

class BossKey;
class QCheckBox;
class QLabel;
class QTabWidget;
class QTextBrowser;
class HoldingsPage;
class QTimer;
class QueryPage;
class SettingsPage;
class AlertBell;
class TrayIcon;
class UpdatePage;

// The program's main window: a frameless window with its own caption strip, the tab control
// 高级选择夹_功能页 with its six pages, and the status line.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start-up sequence of the window, run once after it is built and before it shows.
    void startUp();

    // The last start-up step: one probe of the network, beside the window, so the window shows
    // at once; a shown window starts it once its first frame is painted. Until it answers the
    // status line reads "正在检测网络…" in grey and the pages that need the network are closed.
    // With a network the status line turns green, those pages open and the background watch
    // starts; without one the user is told and the program ends through the exit routine.
    // Nothing once the exit routine has run.
    void checkNetworkAtStart();

    // Re-probes the network every `interval` in the background and keeps the status line
    // current.
    void startNetworkWatch(std::chrono::milliseconds interval = kNetworkWatchInterval);

    // What a probe of the network is; checkNetwork unless a test stands in its own.
    using NetworkProbe = std::function<bool(std::stop_token)>;
    void setNetworkProbe(NetworkProbe probe);

    // Whether the last probe found the network working.
    bool networkWorks() const { return m_networkWorks; }

    // Every check box of the window, as the settings file "sec.ini" may set them.
    QList<QCheckBox*> checkBoxes() const;

    // "—": into the tray, or, where the desktop has no tray, minimised as any window.
    void minimiseToTray();
    // The boss key: into the tray as "—" does, but without the notice that would say so.
    void hideForBossKey();
    // Back from the tray where the window was, with the monitor window if one is open.
    void showMainProgram();
    void showAbout();

    // "执行监控": the monitor window over the holdings as the page holds them.
    void startMonitoringFromPage();

    // Every way out of the program ends here: the holdings are saved, the monitor window and
    // the tray icon go, the window hides and asks for its deletion, and exited() tells the
    // program to end its event loop (also a modal one still open).
    void exitProgram();

signals:
    void exited();
    // The first probe found the network working; the pages that need it are open.
    void startProbePassed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void buildCaptionStrip();
    void buildTabs();
    void buildStatusLine();
    bool sendToTray();
    void showHelpDocument();
    void onPageChanged(int index);
    void openResetDialog();
    void probeNetwork();
    void startFirstProbe();
    void finishStartProbe(bool networkWorks);
    void setNetworkPagesEnabled(bool enabled);
    void showStatus(const NetworkStatus& status);
    void showNetworkStatus(bool networkWorks);
    void wireMonitoring();
    void onMonitorRefreshed(const MonitorRefresh& refresh);

    struct CaptionButtonDesign;
    static const CaptionButtonDesign kCaptionButtons[];

    QTabWidget* m_tabs = nullptr;
    QLabel* m_versionLabel = nullptr;
    QLabel* m_statusLine = nullptr;
    HoldingsPage* m_holdingsPage = nullptr;
    QueryPage* m_queryPage = nullptr;
    SettingsPage* m_settingsPage = nullptr;
    QTextBrowser* m_helpBrowser = nullptr;
    UpdatePage* m_updatePage = nullptr;
    TrayIcon* m_tray = nullptr;
    AlertBell* m_alertBell = nullptr;
    BossKey* m_bossKey = nullptr;
    QTimer* m_watchTimer = nullptr;
    NetworkProbe m_probe = checkNetwork;
    bool m_networkWorks = false;
    bool m_firstProbeDue = false;
    BackgroundJobs m_probes;
    QPoint m_dragOffset;
    // Where the window was when it went to the tray: a window manager may put a window shown
    // again elsewhere. Empty while the window is not in the tray.
    std::optional<QPoint> m_placeBeforeTray;
    bool m_dragging = false;
    bool m_exiting = false;
};
