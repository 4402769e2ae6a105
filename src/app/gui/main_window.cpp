#include "app/gui/main_window.h"

#include "app/connectivity.h"
#include "app/gui/check_boxes.h"
#include "app/gui/query_page.h"
#include "app/gui/settings_page.h"
#include "app/gui/skin_style.h"
#include "app/gui/tray_icon.h"
#include "market/quote_urls.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/job_runner.h"
#include "platform/temp_pages.h"
#include "portfolio/gui/boss_key.h"
#include "portfolio/gui/holdings_page.h"
#include "portfolio/gui/monitor_window.h"
#include "portfolio/gui/opacity_saver.h"
#include "portfolio/monitor_registry.h"
#include "portfolio/opacity_setting.h"
#include "portfolio/tray_tip.h"
#include "program_info.h"
#include "tools/gui/alarm_controls.h"
#include "tools/gui/alert_bell.h"
#include "tools/gui/reset_dialog.h"
#include "tools/gui/update_page.h"
#include "ui/gui/browser_menu.h"
#include "ui/gui/colour.h"
#include "ui/gui/design.h"
#include "ui/gui/message_window.h"
#include "ui/gui/notice_popup.h"
#include "ui/gui/open_link.h"
#include "ui/gui/resource_text.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <utility>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 505;
constexpr int kCaptionHeight = 40;
// The first probe starts at the window's first frame, or this long after being asked at most.
constexpr std::chrono::milliseconds kFirstProbeLatest{500};

struct EdgeDesign {
    const char* name;
    QRect rect;
};

// Thin coloured lines along the window's edges stand in for the frame a frameless window lacks.
const EdgeDesign kEdges[] = {
    {"标签_窗口_顶部标签", QRect(0, 0, kWidth, 2)},
    {"标签_窗口_顶部标签1", QRect(0, 0, 1, kHeight)},
    {"标签_窗口_顶部标签2", QRect(kWidth - 1, 0, 1, kHeight)},
    {"标签_窗口_顶部标签3", QRect(0, kHeight - 1, kWidth, 1)},
    {"标签_窗口_顶部标签4", QRect(0, 480, kWidth, 1)},
};

} // namespace

struct MainWindow::CaptionButtonDesign {
    const char* name;
    const char* text;
    const char* hint;
    QRect rect;
    void (MainWindow::*pressed)();
};

const MainWindow::CaptionButtonDesign MainWindow::kCaptionButtons[] = {
    {"超级按钮_配置管理_游戏控制_详情1", "重置修复", "", QRect(660, 16, 72, 26),
     &MainWindow::openResetDialog},
    {"超级按钮_最小化", "—", "最小化", QRect(745, 17, 24, 24), &MainWindow::minimiseToTray},
    {"超级按钮_退出", "×", "关闭", QRect(770, 17, 24, 24), &MainWindow::exitProgram},
};

MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {
    // The skin is the application's style sheet. Set before the controls exist, each of them is
    // polished once in it; set after, every control is polished twice, a third of the work
    // before the first frame.
    attachSkin(builtInSkin());
    setObjectName("MainWindow");
    setWindowTitle(QStringLiteral("岚湖股票监控"));
    setWindowIcon(QIcon(QStringLiteral(":/icon.svg")));
    setWindowFlag(Qt::FramelessWindowHint, true);
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    buildTabs();
    buildCaptionStrip();
    buildStatusLine();
    m_tray = new TrayIcon(this);
    m_alertBell = new AlertBell(this);
    connect(m_tray, &TrayIcon::showMainProgramRequested, this, &MainWindow::showMainProgram);
    connect(m_tray, &TrayIcon::aboutRequested, this, &MainWindow::showAbout);
    connect(m_tray, &TrayIcon::exitRequested, this, &MainWindow::exitProgram);
    wireMonitoring();
}

void MainWindow::buildCaptionStrip() {
    auto* icon = addControl<QLabel>(this, "图片框2", QRect(7, 17, 20, 20));
    icon->setPixmap(QIcon(QStringLiteral(":/icon.svg")).pixmap(20, 20));
    icon->setAccessibleName(QStringLiteral("岚湖股票监控图标"));
    auto* caption = addControl<QLabel>(this, "标签_状态栏_上", QRect(32, 17, 100, 20),
                                       QStringLiteral("岚湖股票监控"));
    QFont captionFont = caption->font();
    captionFont.setBold(true);
    caption->setFont(captionFont);
    m_versionLabel = addControl<QLabel>(this, "标签_版本号", QRect(134, 19, 24, 18),
                                        QString::fromUtf8(kProgramVersion));
    m_versionLabel->setStyleSheet(QStringLiteral("color: #808080;"));
    for (const CaptionButtonDesign& design : kCaptionButtons) {
        auto* button =
            addControl<QPushButton>(this, design.name, design.rect, QString::fromUtf8(design.text));
        button->setToolTip(QString::fromUtf8(design.hint));
        button->setAccessibleName(QString::fromUtf8(*design.hint ? design.hint : design.text));
        button->setFlat(true);
        connect(button, &QPushButton::clicked, this, design.pressed);
    }
    for (const EdgeDesign& edge : kEdges) {
        addControl<QLabel>(this, edge.name, edge.rect)
            ->setStyleSheet(QStringLiteral("background-color: #0088FF;"));
    }
}

void MainWindow::buildTabs() {
    m_tabs = addControl<QTabWidget>(this, "高级选择夹_功能页", QRect(-1, 14, 803, 466));
    // The caption text sits left of the tab headers, the caption buttons right of them.
    m_tabs->setStyleSheet(QStringLiteral("QTabWidget::tab-bar { left: 170px; }"));
    m_holdingsPage = new HoldingsPage;
    m_queryPage = new QueryPage;
    m_settingsPage = new SettingsPage;
    m_helpBrowser = new QTextBrowser;
    m_helpBrowser->setObjectName("超文本浏览框1");
    m_helpBrowser->setOpenLinks(false);
    connect(m_helpBrowser, &QTextBrowser::anchorClicked, this,
            [](const QUrl& url) { openLink(url.toString().toStdString()); });
    m_helpBrowser->setAccessibleName(QStringLiteral("使用说明"));
    m_updatePage = new UpdatePage;
    auto* emptyPage = new QWidget;
    emptyPage->setObjectName("空白页");
    m_tabs->addTab(emptyPage, QString());
    m_tabs->addTab(m_holdingsPage, QStringLiteral("自选管理"));
    m_tabs->addTab(m_queryPage, QStringLiteral("个股查询"));
    m_tabs->addTab(m_settingsPage, QStringLiteral("功能设置"));
    m_tabs->addTab(m_helpBrowser, QStringLiteral("使用说明"));
    m_tabs->addTab(m_updatePage, QStringLiteral("检测更新"));
    connect(m_tabs, &QTabWidget::currentChanged, this, &MainWindow::onPageChanged);
    m_updatePage->setNetworkStateSource([this] { return m_networkWorks; });
    connect(m_settingsPage, &SettingsPage::feedbackRequested, this,
            [] { openLink(serviceUrl(Service::FeedbackPage)); });
}

void MainWindow::buildStatusLine() {
    m_statusLine = addControl<QLabel>(this, "标签_状态栏", QRect(8, 483, 552, 20),
                                      QStringLiteral("网络异常[请检查您的网络是否通联]"));
    m_statusLine->setStyleSheet(QStringLiteral("color: #FF0000;"));
}

void MainWindow::startUp() {
    m_updatePage->showOwnVersion(m_versionLabel->text());
    restoreCheckBoxes(checkBoxes(), QString::fromStdString(programFile("sec.ini")));
    m_bossKey->registerBossKey();
    {
        // Setting the slider from the file is no change of the user's to write back.
        QSignalBlocker quiet(m_settingsPage->opacitySlider());
        m_settingsPage->opacitySlider()->setValue(loadOpacitySetting());
    }
    m_holdingsPage->loadHoldings(programFile("1.ini"));
    m_tabs->setCurrentIndex(0);
    writeTempPage(kHelpPageName, resourceText(QStringLiteral(":/help.html")).toStdString());
    suppressBrowserContextMenu(m_helpBrowser);
}

// The help page is laid out when the user first turns to it: laying out a long page before
// the window first shows costs a third of the start-up.
void MainWindow::showHelpDocument() {
    if (!m_helpBrowser->document()->isEmpty()) {
        return;
    }
    std::string written = readTempPage(kHelpPageName);
    m_helpBrowser->setHtml(written.empty() ? resourceText(QStringLiteral(":/help.html"))
                                           : QString::fromStdString(written));
}

void MainWindow::minimiseToTray() {
    if (sendToTray()) {
        showNotice(QStringLiteral("岚湖股票监控"), QStringLiteral("{B:主窗口已托盘  }\n"), 385, 130,
                   255, 800, 0);
    }
}

// The boss key leaves nothing readable behind it, not even the notice.
void MainWindow::hideForBossKey() {
    sendToTray();
}

// False when the desktop has no tray: a hidden window with no tray icon could never be brought
// back, so it is minimised instead.
bool MainWindow::sendToTray() {
    if (!m_tray->place()) {
        showMinimized();
        return false;
    }
    m_placeBeforeTray = pos();
    hide();
    return true;
}

void MainWindow::showMainProgram() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    if (m_placeBeforeTray) {
        move(*std::exchange(m_placeBeforeTray, std::nullopt));
    }
    raise();
    activateWindow();
    showMonitorWindow();
    m_tray->remove();
}

void MainWindow::showAbout() {
    showMessageWindow(
        QStringLiteral("关于"),
        QStringLiteral("软件完全免费，切勿支持倒卖或其他牟利行为。\r\n\r\n"
                       "创作不易, 觉得不错就支持一下吧\r\n\r\n祝您生活愉快！家庭美满！"),
        QStringLiteral("确定"));
}

// What becomes active when the user turns to a page.
void MainWindow::onPageChanged(int index) {
    if (m_tabs->widget(index) == m_helpBrowser) {
        showHelpDocument();
    }
    if (m_tabs->widget(index) == m_queryPage) {
        m_queryPage->pageShown();
    }
    if (m_tabs->widget(index) == m_settingsPage) {
        m_settingsPage->alarm()->startClock();
    }
}

// Modal but not blocking: the dialog deletes itself when it closes, or the process ends in it.
void MainWindow::openResetDialog() {
    auto* dialog = new ResetDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &ResetDialog::holdingsFileReplaced, this,
            [this] { m_holdingsPage->loadHoldings(programFile("1.ini")); });
    dialog->show();
}

MainWindow::~MainWindow() = default;

// The monitor window's controls on the holdings and settings pages.
void MainWindow::wireMonitoring() {
    connect(m_holdingsPage, &HoldingsPage::startMonitoringRequested, this,
            &MainWindow::startMonitoringFromPage);
    m_bossKey = new BossKey(
        m_settingsPage->bossKeyBox(), [this] { hideForBossKey(); }, this);
    new OpacitySaver(m_settingsPage->opacitySlider(), this);
}

QList<QCheckBox*> MainWindow::checkBoxes() const {
    return m_settingsPage->checkBoxes() << m_queryPage->autoRefreshBox();
}

void MainWindow::startMonitoringFromPage() {
    QPointer<MainWindow> self(this);
    startMonitoring(
        {[self] { return self ? self->m_holdingsPage->store().rows() : std::vector<Holding>(); },
         m_settingsPage->edgeHidingBox()->isChecked(),
         [self] {
             if (self && !self->m_exiting) {
                 self->m_tray->setTip({});
                 self->showMainProgram();
             }
         },
         [self](const MonitorRefresh& refresh) {
             if (self) {
                 self->onMonitorRefreshed(refresh);
             }
         }});
}

// Each refresh: the alerts it set off pop up (with one ring when the user wants sound), and
// the tray's tip tells the totals or the failure.
void MainWindow::onMonitorRefreshed(const MonitorRefresh& refresh) {
    std::vector<AlertFiring> firings = m_holdingsPage->observeQuotes(refresh.quotes);
    if (!firings.empty()) {
        // One popup for the refresh: popups of one moment would lie on top of each other.
        std::string text;
        for (const AlertFiring& firing : firings) {
            text += (text.empty() ? "" : "\r\n") + alertFiringText(firing);
        }
        showNotice(QStringLiteral("价格提醒"), QString::fromStdString(text));
        if (m_holdingsPage->alerts().settings().sound) {
            m_alertBell->ring();
        }
    }
    LocalTime t = localTime(now());
    QString time = QStringLiteral("%1:%2:%3")
                       .arg(t.hour, 2, 10, QLatin1Char('0'))
                       .arg(t.minute, 2, 10, QLatin1Char('0'))
                       .arg(t.second, 2, 10, QLatin1Char('0'));
    if (std::optional<std::string> tip = monitorTrayTip(refresh, time.toStdString())) {
        m_tray->setTip(QString::fromStdString(*tip));
    }
}

void MainWindow::checkNetworkAtStart() {
    // An exit asked for while the window started up (a logout, a kill request) has run.
    if (m_exiting) {
        return;
    }
    showStatus(kProbingStatus);
    setNetworkPagesEnabled(false);
    m_firstProbeDue = true;
    if (!isVisible()) {
        startFirstProbe();
        return;
    }
    // The probe opens libcurl and its two dozen libraries: after the first frame they no longer
    // compete with it for the cores, the loader and the memory peak. A window hidden before it
    // ever paints starts the probe a moment later all the same.
    QTimer::singleShot(kFirstProbeLatest, this, &MainWindow::startFirstProbe);
}

void MainWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (m_firstProbeDue) {
        // Queued, so the frame under way is finished first.
        QTimer::singleShot(0, this, &MainWindow::startFirstProbe);
    }
}

void MainWindow::startFirstProbe() {
    if (!m_firstProbeDue) {
        return;
    }
    m_firstProbeDue = false;
    bool started =
        m_probes.run<bool>([probe = m_probe](std::stop_token stop) { return probe(stop); },
                           [this](bool works) { finishStartProbe(works); });
    // Without a thread to be had the probe runs here, as it always did.
    if (!started) {
        finishStartProbe(m_probe({}));
    }
}

void MainWindow::finishStartProbe(bool networkWorks) {
    if (networkWorks) {
        showNetworkStatus(true);
        setNetworkPagesEnabled(true);
        startNetworkWatch();
        emit startProbePassed();
        return;
    }
    showMessageWindow(
        QStringLiteral("岚湖股票监控"),
        QStringLiteral("当前电脑网络异常，程序无法运行\r\n\r\n请检查您的电脑网络再试"),
        QStringLiteral("确定"));
    exitProgram();
}

// The holdings page starts the monitor, the query page asks for quotes and charts, the update
// page for the update page: none of them may before the first probe has passed.
void MainWindow::setNetworkPagesEnabled(bool enabled) {
    for (QWidget* page : {static_cast<QWidget*>(m_holdingsPage), static_cast<QWidget*>(m_queryPage),
                          static_cast<QWidget*>(m_updatePage)}) {
        m_tabs->setTabEnabled(m_tabs->indexOf(page), enabled);
    }
}

void MainWindow::startNetworkWatch(std::chrono::milliseconds interval) {
    if (m_watchTimer == nullptr) {
        m_watchTimer = new QTimer(this);
        connect(m_watchTimer, &QTimer::timeout, this, &MainWindow::probeNetwork);
    }
    m_watchTimer->start(interval);
}

void MainWindow::setNetworkProbe(NetworkProbe probe) {
    m_probe = std::move(probe);
}

// Probes run beside the window and may overlap; a result reaches the status line on this
// thread, and none arrives once the window has begun to exit. When the system has no thread to
// give, this probe is skipped and the watch tries again at its next tick.
void MainWindow::probeNetwork() {
    if (m_exiting || m_probes.running() >= kMaxProbesAtOnce) {
        return;
    }
    m_probes.run<bool>([probe = m_probe](std::stop_token stop) { return probe(stop); },
                       [this](bool works) { showNetworkStatus(works); });
}

void MainWindow::showNetworkStatus(bool networkWorks) {
    m_networkWorks = networkWorks;
    showStatus(networkStatusFor(networkWorks));
}

void MainWindow::showStatus(const NetworkStatus& status) {
    m_statusLine->setText(QString::fromStdString(status.text));
    m_statusLine->setStyleSheet(textColourRule(status.rgb));
}

void MainWindow::exitProgram() {
    if (m_exiting) {
        return;
    }
    m_exiting = true;
    if (m_watchTimer != nullptr) {
        m_watchTimer->stop();
    }
    // Every page's transfers wind down together; each owner then joins its own as it goes.
    JobRunner::requestStopEverywhere();
    m_probes.stopAll();
    bool monitorOpen = monitorWindowExists();
    // Saved on every way out, also unchanged and also empty; a failure does not stop the exit.
    m_holdingsPage->saveHoldings();
    if (monitorOpen) {
        closeMonitorWindow();
    }
    m_tray->remove();
    hide();
    emit exited();
    deleteLater();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    exitProgram();
}

// Pressing anywhere on the caption strip that is not a control drags the window: clicks on
// labels and empty space there fall through to the window itself.
void MainWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && event->position().y() < kCaptionHeight) {
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        m_dragging = true;
        return;
    }
    m_dragging = false;
    QWidget::mousePressEvent(event);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        return;
    }
    QWidget::mouseMoveEvent(event);
}
