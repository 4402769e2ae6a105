#pragma once

#include "platform/gui/background_jobs.h"
#include "portfolio/holdings_store.h"
#include "portfolio/market_hours.h"
#include "portfolio/monitor_refresh.h"
#include "portfolio/monitor_sort.h"

#include <QPoint>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QTableWidget;
class QTimer;

// What the monitor window needs of the program around it.
struct MonitorWindowSetup {
    std::function<std::vector<Holding>()> holdings; // read at every refresh
    bool edgeHiding = true;                         // 选择框B when the window opens
    std::function<void()> showMainWindow;           // after the window closed
    // After each refresh is on screen (the price alerts and the tray read it).
    std::function<void(const MonitorRefresh&)> refreshed;
};

// What an export did, and what the user is told: where the file is, or why it failed.
struct ExportOutcome {
    bool written = false;
    std::string text;
};

// The small window that watches the portfolio: a row per holding with name, price, change and
// profit, a total row, the index line and the total in the title, rebuilt every 5 s. It docks
// and hides at screen edges, follows the translucency setting, and exports what it shows.
// While it exists the holdings editor refuses changes.
class MonitorWindow : public QWidget {
    Q_OBJECT
public:
    explicit MonitorWindow(MonitorWindowSetup setup);
    ~MonitorWindow() override;

    // One refresh: the requests run beside the window and the result is shown in one step.
    // While the previous refresh still runs, the call only asks for another once it ends.
    void refreshMonitor();
    bool refreshRunning() const { return m_refreshRunning; }

    // "导出": asks which kind, exports, and tells the outcome.
    void chooseExport();
    ExportOutcome exportPicture();
    ExportOutcome exportSpreadsheet();

    // The boss key: hidden at once in the strip at the right screen edge, a quarter down. Where
    // the window manager keeps more than the strip on screen the window is hidden whole. The
    // next press, while it is still hidden so, brings it back where it was.
    void parkForBossKey();
    // Shown again, where it was before the boss key hid it (the main window came back from the
    // tray, or the boss key was pressed again).
    void comeBack();
    bool hiddenForBossKey() const;

    // "当日盈亏" shown or hidden (the list's context menu); the window grows or shrinks by the
    // column's width and the choice is kept in jklb.ini.
    void setDayProfitShown(bool shown);
    bool dayProfitShown() const { return m_listSettings.dayProfitShown; }
    // A click on a column header (see afterHeaderClick); kept in jklb.ini.
    void sortByColumn(int column);
    MonitorSort sortOrder() const { return m_listSettings.sort; }
    // True while the exchanges are shut and the window waits for them without asking.
    bool waitingForMarket() const { return m_waitingForMarket; }

signals:
    // A refresh's result is on screen.
    void refreshed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void buildList();
    QRect listGeometry() const;
    void buildTimers();
    void readOpacitySetting();
    void applyOpacity(int position);
    void showRefresh(const MonitorRefresh& refresh);
    void showRow(int row, const MonitorRow& cells);
    void showIndexLine(const IndexLine& line);
    void dockToEdges();
    void hideUnlessOnlyTheStripShows();
    void shutDown();
    void buildListMenu();
    bool marketShut();
    void showRows();
    void saveListSettings();

    MonitorWindowSetup m_setup;
    QLabel* m_indexLine = nullptr;
    QTableWidget* m_list = nullptr;
    QTimer* m_refreshTimer = nullptr;
    QTimer* m_edgeTimer = nullptr;
    QTimer* m_opacityTimer = nullptr;
    QTimer* m_bossKeyCheck = nullptr;
    QPoint m_placeBeforeBossKey; // where the window was when the boss key was pressed
    QPoint m_bossKeyStrip;       // where the boss key put it
    bool m_hiddenForBossKey = false;
    CellColourMap m_colours;
    // The refresh requests and the reads of the translucency setting run here, beside the
    // window; closing the window stops and joins them.
    BackgroundJobs m_jobs;
    bool m_opacityReading = false;
    bool m_refreshRunning = false;
    bool m_refreshDue = false; // a tick came while a refresh ran
    bool m_shutDown = false;
    QLabel* m_marketLine = nullptr;
    MonitorListSettings m_listSettings;
    std::optional<MonitorRefresh> m_shown; // the last refresh, in holdings order
    std::vector<MarketClosure> m_closures; // holidays the quotes told of
    bool m_refreshedOnce = false;
    bool m_waitingForMarket = false;
};

// "执行监控": opens the monitor window, or, when one exists, tells the user where to look.
void startMonitoring(const MonitorWindowSetup& setup);
