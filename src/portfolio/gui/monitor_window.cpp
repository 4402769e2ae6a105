/*
 * A small portfolio window that keeps itself current. The constructor sizes and places it, builds
 * the labels, buttons, list and timers, shows a first refresh at once and registers three
 * callbacks (come back, close, park) with the monitor registry. Every 5 s the refresh timer calls
 * refreshMonitor, which skips while a refresh runs or the market is shut, and otherwise runs fetch
 * and build in m_jobs off the window thread. The result goes to showRefresh, which keeps it in
 * m_shown, sorts and paints the rows, and then tells the setup callback and the refreshed signal.
 * Other timers dock the window to screen edges, re-read the opacity file and check a boss-key
 * park; shutDown, reached from close or the destructor, stops all of them once and brings the main
 * window back.
 */
#include "portfolio/gui/monitor_window.h"

#include "platform/clock.h"
#include "platform/deployment.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "portfolio/balloon_tips.h"
#include "portfolio/gui/window_picture.h"
#include "portfolio/monitor_registry.h"
#include "portfolio/opacity_setting.h"
#include "portfolio/placement.h"
#include "ui/gui/colour.h"
#include "ui/gui/design.h"
#include "ui/gui/link_label.h"
#include "ui/gui/message_window.h"
#include "ui/gui/table_content.h"
#include "ui/xls_export.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>

namespace {

// Base size in pixels. The width grows by the day-profit column's width whenever that column shows
// (see the constructor and setDayProfitShown).
constexpr int kWidth = 387;
constexpr int kHeight = 345;
// Periods of the refresh timer and the edge-docking timer, in milliseconds.
constexpr int kRefreshMs = 5000;
constexpr int kEdgeCheckMs = 500;
// Long enough for an edge tick and the window manager's answer to the move it made.
constexpr int kBossKeyCheckMs = 1500;

// Header text, pixel width and alignment of one column; showRow gives each cell the same
// alignment.
struct ColumnDesign {
    const char* header;
    int width;
    Qt::Alignment alignment;
};

// Indexed by column number in both buildList and showRow, so its order is the order of each
// MonitorRow's cells.
constexpr ColumnDesign kColumns[kMonitorColumns] = {
    {"名称", 100, Qt::AlignLeft | Qt::AlignVCenter},
    {"现价", 80, Qt::AlignRight | Qt::AlignVCenter},
    {"涨跌%", 80, Qt::AlignRight | Qt::AlignVCenter},
    {"盈亏额", 120, Qt::AlignRight | Qt::AlignVCenter},
    {"当日盈亏", 90, Qt::AlignRight | Qt::AlignVCenter},
};

// The window is this much wider while "当日盈亏" shows, so no other column shrinks.
constexpr int kDayProfitWidth = kColumns[kDayProfitColumn].width;

constexpr std::string_view kSizeHint =
    "<font color = #2e4e7e><b>本窗口尺寸可自行拉伸调整</font></b>";

// The outer frame, including the window manager's title bar, in global coordinates; the edge and
// boss-key rules work on this rectangle.
WindowPlacement placementOf(const QWidget& window) {
    QRect frame = window.frameGeometry();
    return {frame.x(), frame.y(), frame.width(), frame.height()};
}

QRect toQRect(const WindowPlacement& area) {
    return {area.left, area.top, area.width, area.height};
}

QString qText(const std::string& text) {
    return QString::fromStdString(text);
}

// Added to the picture's success message, because the JPEG is also put on the clipboard.
constexpr std::string_view kOnClipboard = "并复制到剪切板，可在微信、QQ窗口粘贴";

// One message window with a single OK button; chooseExport uses it for both kinds of export.
void tellExportOutcome(const ExportOutcome& outcome) {
    showMessageWindow(QStringLiteral("提示"), qText(outcome.text), QStringLiteral("确定"));
}

} // namespace

// The order of steps matters: the list settings are read before resize, so the width includes the
// day-profit column, and before buildList, so the column and the sort indicator match them.
// buildControls must come before refreshMonitor, because marketShut shows or hides m_marketLine.
MonitorWindow::MonitorWindow(MonitorWindowSetup setup) : m_setup(std::move(setup)) {
    setObjectName("MonitorWindow");
    // Closing deletes the window, so the destructor's shutDown finds m_shutDown already set by
    // closeEvent.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("岚湖监控小窗"));
    setWindowIcon(QIcon(QStringLiteral(":/icon.svg")));
    MonitorListLoad listLoad = loadMonitorListSettings();
    m_listSettings = listLoad.settings;
    resize(kWidth + (m_listSettings.dayProfitShown ? kDayProfitWidth : 0), kHeight);
    // initialMonitorPlacement works relative to the screen; the screen's origin is added back so
    // the window lands on its own screen.
    QRect screenRect = screen()->geometry();
    WindowPlacement start = initialMonitorPlacement(width(), height(), screenRect.width());
    move(screenRect.x() + start.left, screenRect.y() + start.top);
    buildControls();
    buildList();
    buildTimers();
    // The user opened the window to see the portfolio: the first rows come now, not a period
    // later.
    refreshMonitor();
    // The first opacity read happens now; the timer repeats it every kOpacityReadPeriod.
    readOpacitySetting();
    registerMonitorWindow(
        {[this] { comeBack(); }, [this] { close(); }, [this] { parkForBossKey(); }});
    // Posted with a zero delay, so the notice opens from the event loop, after startMonitoring has
    // shown the window.
    if (std::optional<std::string> notice = damagedMonitorListNotice(listLoad)) {
        QTimer::singleShot(0, this, [text = *notice] {
            showMessageWindow(QStringLiteral("提示"), qText(text), QStringLiteral("确定"));
        });
    }
}

// A window deleted without a close event still stops its timers and jobs here; m_shutDown turns
// the second call into a no-op.
MonitorWindow::~MonitorWindow() {
    shutDown();
}

// Geometries are fixed pixel rectangles. The JPG and XLS buttons are created hidden and are
// reached only through chooseExport's choice.
void MonitorWindow::buildControls() {
    m_indexLine =
        addControl<QLabel>(this, "标签1", QRect(1, 5, 279, 20), QStringLiteral("获取中..."));
    auto* hint = addControl<QLabel>(this, "标签_日常任务_支线任务3", QRect(2, 29, 134, 20),
                                    QStringLiteral("股票过多 显示不全？"));
    showAsLink(hint, QColor(0x00, 0x88, 0xFF));
    hint->setToolTip(qText(balloonTipToHtml(kSizeHint)));
    auto* exportButton = addControl<QPushButton>(this, "超级按钮_配置管理_游戏控制_详情",
                                                 QRect(311, 4, 56, 28), QStringLiteral("导出"));
    connect(exportButton, &QPushButton::clicked, this, &MonitorWindow::chooseExport);
    auto* pictureButton =
        addControl<QPushButton>(this, "jpg按钮2", QRect(311, 36, 56, 28), QStringLiteral("JPG"));
    connect(pictureButton, &QPushButton::clicked, this, [this] { exportPicture(); });
    pictureButton->hide();
    auto* spreadsheetButton =
        addControl<QPushButton>(this, "xls按钮1", QRect(250, 36, 56, 28), QStringLiteral("XLS"));
    connect(spreadsheetButton, &QPushButton::clicked, this, [this] { exportSpreadsheet(); });
    spreadsheetButton->hide();
    m_marketLine = addControl<QLabel>(this, "标签_休市", QRect(140, 29, 168, 20),
                                      QStringLiteral("休市中，开盘后自动刷新"));
    m_marketLine->setStyleSheet(QStringLiteral("color: #808080;"));
    m_marketLine->hide();
}

// Starts with no rows and kMonitorColumns columns; showRows fills the rows on every refresh.
void MonitorWindow::buildList() {
    m_list = addControl<QTableWidget>(this, "超级列表框1", listGeometry(), 0, kMonitorColumns);
    m_list->setFont(QFont(QStringLiteral("黑体")));
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->setShowGrid(false);
    m_list->setWordWrap(false);
    QPalette palette = m_list->palette();
    palette.setColor(QPalette::Text, toQColor(kListDefaultColours.text));
    palette.setColor(QPalette::Base, toQColor(kListDefaultColours.background));
    m_list->setPalette(palette);
    for (int column = 0; column < kMonitorColumns; ++column) {
        auto* header = new QTableWidgetItem(QString::fromUtf8(kColumns[column].header));
        header->setTextAlignment(kColumns[column].alignment);
        m_list->setHorizontalHeaderItem(column, header);
        m_list->setColumnWidth(column, kColumns[column].width);
    }
    // The day-profit column starts hidden unless the saved settings showed it.
    m_list->setColumnHidden(kDayProfitColumn, !m_listSettings.dayProfitShown);
    QHeaderView* header = m_list->horizontalHeader();
    header->setSectionsClickable(true);
    connect(header, &QHeaderView::sectionClicked, this, &MonitorWindow::sortByColumn);
    // A negative sort column means holdings order, which has no indicator.
    if (m_listSettings.sort.column >= 0) {
        header->setSortIndicatorShown(true);
        header->setSortIndicator(m_listSettings.sort.column, m_listSettings.sort.descending
                                                                 ? Qt::DescendingOrder
                                                                 : Qt::AscendingOrder);
    }
    buildListMenu();
}

// The menu has one checkable action. Its check mark is reset from dayProfitShown each time the
// menu opens, so it stays in step however the state changed.
void MonitorWindow::buildListMenu() {
    auto* menu = new QMenu(this);
    QAction* dayProfit = menu->addAction(QStringLiteral("显示当日盈亏"));
    dayProfit->setCheckable(true);
    // toggled also fires for setChecked; setDayProfitShown returns early when the state is
    // unchanged, so resetting the check mark never resizes the window.
    connect(dayProfit, &QAction::toggled, this, &MonitorWindow::setDayProfitShown);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this, menu, dayProfit](QPoint at) {
        dayProfit->setChecked(dayProfitShown());
        // at is in viewport coordinates, hence the mapping through the viewport.
        menu->popup(m_list->viewport()->mapToGlobal(at));
    });
}

// Example: a 387-wide window grows to 387 + 90 = 477 when the column is shown and goes back to 387
// when it is hidden. The early return keeps a repeated call from growing it twice.
void MonitorWindow::setDayProfitShown(bool shown) {
    if (shown == m_listSettings.dayProfitShown) {
        return;
    }
    m_listSettings.dayProfitShown = shown;
    m_list->setColumnHidden(kDayProfitColumn, !shown);
    resize(width() + (shown ? kDayProfitWidth : -kDayProfitWidth), height());
    saveListSettings();
}

void MonitorWindow::sortByColumn(int column) {
    // afterHeaderClick takes the current order and the clicked column and returns the next order.
    // A result with a negative column removes the indicator and goes back to holdings order.
    m_listSettings.sort = afterHeaderClick(m_listSettings.sort, column);
    QHeaderView* header = m_list->horizontalHeader();
    header->setSortIndicatorShown(m_listSettings.sort.column >= 0);
    if (m_listSettings.sort.column >= 0) {
        header->setSortIndicator(column, m_listSettings.sort.descending ? Qt::DescendingOrder
                                                                        : Qt::AscendingOrder);
    }
    saveListSettings();
    // With no refresh on screen there are no rows to reorder; the next showRefresh sorts with the
    // new order.
    if (m_shown) {
        showRows();
    }
}

// A view setting that cannot be written only costs the choice at the next start.
void MonitorWindow::saveListSettings() {
    saveMonitorListSettings(m_listSettings);
}

// The refresh timer always runs, the edge timer only when edge hiding was chosen, and the
// single-shot boss-key check only when parkForBossKey starts it.
void MonitorWindow::buildTimers() {
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setObjectName("时钟1");
    connect(m_refreshTimer, &QTimer::timeout, this, &MonitorWindow::refreshMonitor);
    m_refreshTimer->start(kRefreshMs);
    m_edgeTimer = new QTimer(this);
    m_edgeTimer->setObjectName("时钟2");
    connect(m_edgeTimer, &QTimer::timeout, this, &MonitorWindow::dockToEdges);
    if (m_setup.edgeHiding) {
        m_edgeTimer->start(kEdgeCheckMs);
    }
    m_opacityTimer = new QTimer(this);
    connect(m_opacityTimer, &QTimer::timeout, this, &MonitorWindow::readOpacitySetting);
    m_opacityTimer->start(kOpacityReadPeriod);
    m_bossKeyCheck = new QTimer(this);
    m_bossKeyCheck->setSingleShot(true);
    m_bossKeyCheck->setInterval(kBossKeyCheckMs);
    connect(m_bossKeyCheck, &QTimer::timeout, this, &MonitorWindow::hideUnlessOnlyTheStripShows);
}

// The file is read beside the window, one read at a time; a disk that stalls delays the
// opacity, never the window.
void MonitorWindow::readOpacitySetting() {
    // Only one read runs at a time: a tick that comes while a read is still running does nothing.
    if (m_opacityReading) {
        return;
    }
    // The run's result, taken as a bool, becomes the reading flag. When no job starts, the flag
    // stays clear and the next tick tries again.
    m_opacityReading = m_jobs.run<int>(
        [path = opacitySettingPath()](std::stop_token) { return loadOpacitySetting(path); },
        [this](int position) {
            m_opacityReading = false;
            applyOpacity(position);
        });
}

void MonitorWindow::applyOpacity(int position) {
    // The comparison is made on the integer slider scale, so a position unchanged since the last
    // read leaves the window alone.
    if (qRound(windowOpacity() * kOpacityMaximum) != position) {
        setWindowOpacity(static_cast<double>(position) / kOpacityMaximum);
    }
}

void MonitorWindow::refreshMonitor() {
    // After shutDown, a late tick or a call from showRefresh must not start new jobs.
    if (m_shutDown) {
        return;
    }
    // Refreshes never overlap; a tick that finds one running is kept for when it ends, so a
    // refresh slower than the period is followed at once rather than a period later.
    if (m_refreshRunning) {
        m_refreshDue = true;
        return;
    }
    if (marketShut()) {
        return;
    }
    // The flag is set before the job starts, so ticks that come meanwhile are deferred.
    // m_refreshDue is cleared because this refresh serves any tick that came earlier.
    m_refreshRunning = true;
    m_refreshDue = false;
    // The holdings are read here on the window thread and moved into the job, so the job works
    // only on its own copy.
    std::vector<Holding> holdings = m_setup.holdings ? m_setup.holdings() : std::vector<Holding>();
    RefreshRequest request = refreshRequestFor(holdings);
    // Requests block for as long as a slow service takes, so they run beside the window. A
    // window closed meanwhile stops them and drops their result. Without a thread to be had
    // this tick shows nothing new; the next one tries again.
    m_refreshRunning = m_jobs.run<MonitorRefresh>(
        [holdings = std::move(holdings), request = std::move(request)](std::stop_token stop) {
            // The stop token goes to the requests, so a closing window can cut them short.
            return buildMonitorRefresh(holdings, fetchRefreshReplies(request, stop));
        },
        [this](MonitorRefresh shown) { showRefresh(shown); });
}

// Outside every session of the held exchanges the window refreshes once, so the last prices
// and totals show, and then waits for the next opening without asking the services.
bool MonitorWindow::marketShut() {
    // Only the exchanges of the current holdings decide whether the market counts as open.
    std::vector<std::string> codes;
    for (const Holding& holding : m_setup.holdings ? m_setup.holdings() : std::vector<Holding>()) {
        codes.push_back(holding.code);
    }
    // The market is never treated as shut before the first refresh has shown prices, or when the
    // deployment's marketHours is "ignore". m_closures adds holidays learned from earlier quotes.
    bool shut = deployment().marketHours != "ignore" && m_refreshedOnce &&
                !marketHoursAt(now(), heldExchanges(codes), m_closures).open;
    m_waitingForMarket = shut;
    m_marketLine->setVisible(shut);
    return shut;
}

void MonitorWindow::showRefresh(const MonitorRefresh& refresh) {
    // Cleared before the shutdown check, so the running flag is right even for a result that
    // arrives late.
    m_refreshRunning = false;
    if (m_shutDown) {
        return;
    }
    m_refreshedOnce = true;
    // closuresSeen reads holidays from the quotes' stamps. Each is added only once, so repeated
    // refreshes on a holiday do not grow the list.
    for (const MarketClosure& closure : closuresSeen(now(), refresh.stamps)) {
        if (std::find(m_closures.begin(), m_closures.end(), closure) == m_closures.end()) {
            m_closures.push_back(closure);
        }
    }
    m_shown = refresh;
    showRows();
    if (refresh.title) {
        setWindowTitle(qText(*refresh.title));
    }
    if (refresh.indexLine) {
        showIndexLine(*refresh.indexLine);
    }
    // A tick deferred during this refresh starts the next refresh now, before the callbacks below.
    if (m_refreshDue) {
        refreshMonitor();
    }
    // The setup callback and the refreshed signal come last, after the rows, title and index line
    // are on screen.
    if (m_setup.refreshed) {
        m_setup.refreshed(refresh);
    }
    emit refreshed();
}

// The holding rows in the chosen order, the total row last. Each cell's colours go with its
// holding to the position it is shown at.
void MonitorWindow::showRows() {
    // The last row is the total, and only the rows before it are sorted. Example: for rows A, B,
    // C, Total, with the sort giving 2,0,1, the total's index 3 is appended, giving 2,0,1,3.
    const std::vector<MonitorRow>& rows = m_shown->rows;
    std::size_t holdingRows = rows.empty() ? 0 : rows.size() - 1;
    std::vector<std::vector<std::string>> cells;
    for (std::size_t i = 0; i < holdingRows; ++i) {
        cells.emplace_back(rows[i].begin(), rows[i].end());
    }
    std::vector<std::size_t> order = sortedRowOrder(cells, m_listSettings.sort);
    if (!rows.empty()) {
        order.push_back(holdingRows);
    }
    // positionOf inverts order: for order 2,0,1,3 it is 1,2,0,3, so the colours of holding row 0
    // move to shown row 1.
    std::vector<int> positionOf(rows.size());
    for (std::size_t position = 0; position < rows.size(); ++position) {
        positionOf[order[position]] = static_cast<int>(position);
    }
    for (const CellColourEntry& entry : m_shown->colours) {
        m_colours.setCellColour(positionOf[static_cast<std::size_t>(entry.row)], entry.column,
                                entry.colours);
    }
    // Repaints are suspended while the whole table is rebuilt, so it repaints once. setRowCount(0)
    // drops the previous items first.
    m_list->setUpdatesEnabled(false);
    m_list->setRowCount(0);
    m_list->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t position = 0; position < rows.size(); ++position) {
        showRow(static_cast<int>(position), rows[order[position]]);
    }
    m_list->setUpdatesEnabled(true);
}

// Fresh items are made for every cell each refresh, and setItem hands them to the table.
void MonitorWindow::showRow(int row, const MonitorRow& cells) {
    for (int column = 0; column < kMonitorColumns; ++column) {
        auto* item = new QTableWidgetItem(qText(cells[static_cast<std::size_t>(column)]));
        item->setTextAlignment(kColumns[column].alignment);
        // The colours are looked up by shown position, which showRows has just set from holding
        // rows.
        CellColours colours = m_colours.coloursAt(row, column);
        item->setForeground(toQColor(colours.text));
        item->setBackground(toQColor(colours.background));
        m_list->setItem(row, column, item);
    }
}

// The design only ever turned the line red, so a fall after a rise kept it red; a line that
// does not rise now goes back to the window's own text colour.
void MonitorWindow::showIndexLine(const IndexLine& line) {
    m_indexLine->setText(qText(line.text));
    m_indexLine->setStyleSheet(line.rising ? QStringLiteral("color: #FF0000;") : QString());
}

// The list's rectangle follows the window's current size, so resizeEvent applies it again after
// each resize.
QRect MonitorWindow::listGeometry() const {
    return toQRect(monitorListGeometry(width(), height()));
}

void MonitorWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_list->setGeometry(listGeometry());
}

// Works relative to the screen: the frame and the mouse are shifted by the screen's origin,
// dockMonitorToEdges decides, and the origin is added back. The window moves only when the answer
// differs, so a window that stays still is not moved every 500 ms.
void MonitorWindow::dockToEdges() {
    // A hidden window, for instance one the boss key hid whole, is never docked.
    if (isHidden()) {
        return;
    }
    QRect screenRect = screen()->geometry();
    QPoint mouse = QCursor::pos() - screenRect.topLeft();
    WindowPlacement now = placementOf(*this);
    now.left -= screenRect.x();
    now.top -= screenRect.y();
    WindowPlacement docked =
        dockMonitorToEdges(now, {screenRect.width(), screenRect.height(), mouse.x(), mouse.y()});
    if (docked.left != now.left || docked.top != now.top) {
        move(screenRect.x() + docked.left, screenRect.y() + docked.top);
    }
}

// A second press while the window is still parked brings it back instead of parking it again.
void MonitorWindow::parkForBossKey() {
    if (hiddenForBossKey()) {
        comeBack();
        return;
    }
    m_placeBeforeBossKey = pos();
    QRect screenRect = screen()->geometry();
    WindowPlacement hidden =
        bossKeyHiddenPlacement(placementOf(*this), screenRect.width(), screenRect.height());
    // The edge rules wait while the window manager answers, so the check sees its answer and
    // not a move of their own.
    m_edgeTimer->stop();
    move(screenRect.x() + hidden.left, screenRect.y() + hidden.top);
    // pos() is read after the move, since it reports where the window actually landed;
    // hiddenForBossKey compares against this point.
    m_bossKeyStrip = pos();
    m_hiddenForBossKey = true;
    // After kBossKeyCheckMs, hideUnlessOnlyTheStripShows looks at where the window ended up.
    m_bossKeyCheck->start();
}

// When the window manager left more than the strip on screen, the window is hidden whole. In
// either case edge docking resumes if it was chosen.
void MonitorWindow::hideUnlessOnlyTheStripShows() {
    QRect screenRect = screen()->geometry();
    WindowPlacement now = placementOf(*this);
    // Only the left edge is made relative to the screen; showsMoreThanTheStrip uses it with the
    // screen width.
    now.left -= screenRect.x();
    if (showsMoreThanTheStrip(now, screenRect.width())) {
        hide();
    }
    if (m_setup.edgeHiding) {
        m_edgeTimer->start(kEdgeCheckMs);
    }
}

// Still as the boss key left it: hidden whole, or in the strip where the mouse has not
// revealed it.
bool MonitorWindow::hiddenForBossKey() const {
    return m_hiddenForBossKey && (isHidden() || pos() == m_bossKeyStrip);
}

// Only a window that is still parked has its pending check stopped, goes back to the remembered
// place and gets edge docking restarted. In every case the flag is cleared and the window is
// shown.
void MonitorWindow::comeBack() {
    if (hiddenForBossKey()) {
        m_bossKeyCheck->stop();
        move(m_placeBeforeBossKey);
        if (m_setup.edgeHiding) {
            m_edgeTimer->start(kEdgeCheckMs);
        }
    }
    m_hiddenForBossKey = false;
    show();
}

void MonitorWindow::chooseExport() {
    // Answer 1 is the first button (XLS) and 2 the second (JPG); any other answer exports nothing.
    int answer = showMessageWindow(
        QStringLiteral("请选择导出方式"),
        QStringLiteral("支持XLS表格、JPG图片格式导出\r\n\r\n导出位置：默认保存到桌面"),
        QStringLiteral("XLS表格导出"), QStringLiteral("JPG图片导出"));
    if (answer == 2) {
        tellExportOutcome(exportPicture());
    } else if (answer == 1) {
        tellExportOutcome(exportSpreadsheet());
    }
}

ExportOutcome MonitorWindow::exportPicture() {
    // Either a failed capture or a failed JPEG encoding leaves jpeg empty, and both lead to the
    // same failure message.
    std::optional<QImage> image = captureWindowImage(*this);
    QByteArray jpeg;
    if (image) {
        // The capture time is stamped into a fixed rectangle of the image in a 12-pixel font, in
        // nearly opaque blue.
        jpeg = stampImage(*image, {QStringLiteral("截图时间：") + qText(dateTimeText()),
                                   QStringLiteral("黑体"), 12, QColor(0, 0, 255, 254),
                                   QRect(133, 62, 800, 300)});
    }
    if (jpeg.isEmpty()) {
        return {false, "导出失败\r\n\r\n无法截取小窗口的图像"};
    }
    // The clipboard is filled before the file is written, so it holds the picture even when the
    // write fails, as the failure text says.
    copyImageToClipboard(jpeg);
    ExportFolder folder = exportFolder();
    std::string path = folder.path + "岚湖股票截图" + dateTimeText() + ".jpg";
    WriteResult written = writeFileAtomic(
        path, std::string_view(jpeg.constData(), static_cast<std::size_t>(jpeg.size())));
    // The picture is on the clipboard whether or not the file could be written.
    return written ? ExportOutcome{true, exportSavedText("图片文件", path, folder.isDesktop,
                                                         kOnClipboard)}
                   : ExportOutcome{false, exportFailureText(path, written) +
                                              "\r\n\r\n图片已复制到剪切板，可在微信、QQ窗口粘贴"};
}

ExportOutcome MonitorWindow::exportSpreadsheet() {
    ExportFolder folder = exportFolder();
    std::string path = folder.path + "岚湖盈亏额导出" + dateTimeText() + ".xls";
    // Written from the list's current content, so it follows the shown row order.
    WriteResult written = exportListAsXls(path, listContentOf(*m_list), true,
                                          "岚湖盈亏额导出 导出时间：" + dateTimeText());
    return written ? ExportOutcome{true, exportSavedText("xls表格文件", path, folder.isDesktop)}
                   : ExportOutcome{false, exportFailureText(path, written)};
}

// Everything is stopped before the base class handles the close; the window is then deleted
// because of WA_DeleteOnClose.
void MonitorWindow::closeEvent(QCloseEvent* event) {
    shutDown();
    QWidget::closeEvent(event);
}

// Everything the window started ends with it, and the main window comes back, whichever way
// the window goes.
void MonitorWindow::shutDown() {
    if (m_shutDown) {
        return;
    }
    m_shutDown = true;
    // The timers stop before the jobs, so no tick starts a new job while the jobs are being
    // stopped.
    m_refreshTimer->stop();
    m_edgeTimer->stop();
    m_opacityTimer->stop();
    m_bossKeyCheck->stop();
    m_jobs.stopAll();
    // Taken out of the registry, so the registry's callbacks no longer reach this window.
    unregisterMonitorWindow();
    if (m_setup.showMainWindow) {
        m_setup.showMainWindow();
    }
}

// A call while a window exists only shows where to look. The new window is owned by no one and
// deletes itself when closed.
void startMonitoring(const MonitorWindowSetup& setup) {
    if (monitorWindowExists()) {
        showMessageWindow(QStringLiteral("提示"),
                          QStringLiteral("小窗口已经存在，若未发现请检查屏幕各边缘处。\r\n\r\n"
                                         "若按下老板键，小窗将贴边隐藏在屏幕右边缘处。"));
        return;
    }
    (new MonitorWindow(setup))->show();
}
