#include "app/gui/query_page.h"

#include "market/http_request.h"
#include "platform/clock.h"
#include "portfolio/allowed_chars.h"
#include "tools/gui/calculator_box.h"
#include "tools/gui/search_history_window.h"
#include "ui/gui/colour.h"
#include "ui/gui/design.h"
#include "ui/gui/link_label.h"
#include "ui/gui/message_window.h"
#include "ui/gui/typed_char_filter.h"
#include "ui/window_beside.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <functional>
#include <memory>
#include <utility>

namespace {

constexpr int kRefreshMilliseconds = 5000;
constexpr int kRecentCount = 5;

const QString kQueryCaption = QStringLiteral("查询 ");
const QString kBusyCaption = QStringLiteral("查询中…");
// Put before the headline's name when a later look-up gave no quote.
const QString kEarlierResultMark = QStringLiteral("上次结果：");

// The price box reads like a label: no border of an entry box around the big price.
const QString kPriceBoxStyle = QStringLiteral("border: none; background: transparent;");

QFont designFont(const char* family, int pixelSize, bool bold = false) {
    QFont font(QString::fromUtf8(family));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// The last grid label ends in a line break, as its design text does, and the grid has no
// second line for it: the cell keeps the break, the drawing leaves trailing breaks out.
class GridTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant& value, const QLocale& locale) const override {
        QString text = value.toString();
        while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) {
            text.chop(1);
        }
        return QStyledItemDelegate::displayText(text, locale);
    }
};

// The service's charts (545 × 300) are larger than the box, which would show only their
// middle: a larger picture is scaled down whole, keeping its proportions, and a smaller one is
// shown as it is.
QPixmap fittedInto(const QPixmap& picture, QSize box) {
    if (picture.width() <= box.width() && picture.height() <= box.height()) {
        return picture;
    }
    return picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QueryPage::QueryPage(QWidget* parent) : QWidget(parent) {
    setObjectName("个股查询");
    buildResultArea();
    buildInput();
    buildHistoryRow();
    buildChartControls();
    buildCalculator();
    buildWorkingStorage();
}

// The page's jobs end with it; a change of the history that had to wait for a write still
// in progress is written here, once that write is done.
QueryPage::~QueryPage() {
    m_jobs.stopAll();
    if (m_historyChangedMeanwhile) {
        saveSearchHistory(m_history);
    }
}

void QueryPage::buildInput() {
    m_codeFocusFrame = addControl<QFrame>(this, "装饰框3", onPage(10, 34, 174, 30));
    m_codeFocusFrame->setStyleSheet(
        QStringLiteral("border: 2px solid #0088FF; border-radius: 4px;"));
    m_codeFocusFrame->hide();
    m_code =
        addControl<QLineEdit>(this, "编辑框8", onPage(12, 36, 170, 26), QStringLiteral("sh601988"));
    m_code->setAccessibleName(QStringLiteral("股票代码"));
    filterTypedChars(m_code, allowedCodeChars, ClipboardUse::Filtered);
    m_code->installEventFilter(this);
    m_queryButton = addControl<QPushButton>(this, "超级按钮_配置管理_游戏控制_详情3",
                                            onPage(190, 35, 80, 28), kQueryCaption);
    m_queryButton->setFont(designFont("微软雅黑", 12));
    connect(m_queryButton, &QPushButton::clicked, this, &QueryPage::runStockQuery);
    connect(m_code, &QLineEdit::returnPressed, this, &QueryPage::runStockQuery);
}

// The recent queries share the input's line, right of the query button, so the result frame
// below has the page to itself.
void QueryPage::buildHistoryRow() {
    addControl<QLabel>(this, "标签_游戏控制_说明1", onPage(280, 38, 70, 24),
                       QStringLiteral("最近查询："));
    for (int k = 1; k <= kRecentCount; ++k) {
        QByteArray name = "历史记录" + QByteArray::number(k);
        auto* label =
            addControl<LinkLabel>(this, name.constData(), onPage(350 + (k - 1) * 80, 38, 70, 24),
                                  QStringLiteral("深深深深"));
        connect(label, &LinkLabel::pressed, this, [this, k] { openRecentEntry(k); });
        m_recentLabels << label;
    }
    auto* more = addControl<LinkLabel>(this, "更多历史记录6", onPage(750, 38, 40, 24),
                                       QStringLiteral("更多"));
    connect(more, &LinkLabel::pressed, this, &QueryPage::openSearchHistoryWindow);
}

// Everything a query fills sits in the frame 外形框1, which stays hidden until a query
// succeeds; positions inside it are the frame's own coordinates.
void QueryPage::buildResultArea() {
    m_result = addControl<QFrame>(this, "外形框1", onPage(5, 73, 790, 385));
    m_result->setFrameShape(QFrame::StyledPanel);
    m_result->hide();

    auto* headline = addControl<QGroupBox>(m_result, "分组框3", QRect(16, 4, 316, 84));
    // A box without a title keeps no room for one, so its border stays clear of the name.
    headline->setStyleSheet(QStringLiteral("QGroupBox { margin-top: 0px; }"));
    m_name = addControl<QLabel>(headline, "个股名字标签3", QRect(10, 8, 296, 22),
                                QStringLiteral("个股行情  123456"));
    m_name->setFont(designFont("黑体", 17, true));
    m_price = addControl<QLineEdit>(headline, "个股价格标签3编辑框2", QRect(10, 32, 160, 38),
                                    QStringLiteral("2011.55"));
    m_price->setFont(designFont("黑体", 29, true));
    m_price->setFrame(false);
    m_price->setStyleSheet(kPriceBoxStyle);
    m_price->setReadOnly(true);
    m_price->setAccessibleName(QStringLiteral("当前价格"));
    m_price->installEventFilter(this);
    m_change = addControl<QLabel>(headline, "个股涨幅及涨幅率标签1", QRect(176, 44, 136, 22),
                                  QStringLiteral("获取中..."));
    m_change->setFont(designFont("黑体", 14, true));

    m_grid = addControl<QTableWidget>(m_result, "高级表格1", QRect(16, 91, 324, 262), 11, 2);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setFont(designFont("黑体", 13));
    // All eleven rows fit the grid's design height, so it never needs a scroll bar.
    m_grid->verticalHeader()->setMinimumSectionSize(1);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize((m_grid->height() - 2) / m_grid->rowCount());
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setItemDelegate(new GridTextDelegate(m_grid));
    m_grid->setColumnWidth(0, 150);
    m_grid->horizontalHeader()->setStretchLastSection(true);
}

void QueryPage::buildChartControls() {
    m_chart = addControl<QLabel>(m_result, "图片框3", QRect(350, 96, 430, 255));
    m_chart->setAlignment(Qt::AlignCenter);
    m_chart->setAccessibleName(QStringLiteral("K线图"));
    auto* chartKindCaption =
        addControl<QLabel>(m_result, "标签_日常任务_玄冥神殿4", QRect(350, 356, 80, 24),
                           QStringLiteral("K线图类型："));
    m_chartKind = addControl<QComboBox>(m_result, "组合框1", QRect(430, 356, 90, 24));
    m_chartKind->addItems({QStringLiteral("日K线图"), QStringLiteral("周K线"),
                           QStringLiteral("月K线"), QStringLiteral("分时线")});
    m_chartKind->setCurrentIndex(0);
    connect(m_chartKind, &QComboBox::currentIndexChanged, this, &QueryPage::loadChart);
    auto* reload = addControl<QPushButton>(m_result, "查询图片按钮1", QRect(530, 356, 110, 24),
                                           QStringLiteral("查询图片按钮1"));
    reload->hide();
    connect(reload, &QPushButton::clicked, this, &QueryPage::loadChart);
    m_autoRefresh = addControl<QCheckBox>(m_result, "选择框A1", QRect(16, 356, 320, 24),
                                          QStringLiteral("自动刷新（开启后将自动锁定在本页面）"));
    m_autoRefresh->setFont(designFont("微软雅黑", 12));
    m_status = addControl<QLabel>(m_result, "查询状态标签1", QRect(530, 356, 250, 24));
    m_status->setFont(designFont("微软雅黑", 12));
    m_status->setStyleSheet(textColourRule(rgbOf(255, 0, 0)));
    // The chart type and auto-refresh controls appear with the first look-up and stay.
    m_shownAfterQuery = {chartKindCaption, m_chartKind, m_autoRefresh};
    for (QWidget* control : std::as_const(m_shownAfterQuery)) {
        control->hide();
    }
    // Only the user's click switches auto-refresh: a box restored from the settings file stays
    // idle until the page is visited.
    connect(m_autoRefresh, &QCheckBox::clicked, this, &QueryPage::autoRefreshToggled);
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setObjectName("个股时钟1");
    connect(m_refreshTimer, &QTimer::timeout, this, &QueryPage::autoRefreshTick);
}

void QueryPage::buildCalculator() {
    addControl<CalculatorBox>(m_result, "计算器分组框1", QRect(339, 4, 440, 88));
}

// The history buffer is a member of the page; these controls only keep their design names.
void QueryPage::buildWorkingStorage() {
    addControl<QLineEdit>(this, "编辑框400", QRect(-1000, -1000, 10, 10))->hide();
    addControl<QPushButton>(this, "读取历史记录按钮4", QRect(-1000, -1000, 10, 10))->hide();
    addControl<QLabel>(this, "列表框股票替换标签6", QRect(-1000, -1000, 10, 10))->hide();
}

// The window belongs to nobody and deletes itself when closed. While it is open, "更多" brings
// it to the front instead of opening a second list beside it. It opens beside the main window,
// which it would otherwise cover.
void QueryPage::openSearchHistoryWindow() {
    if (m_historyWindow == nullptr) {
        m_historyWindow = new SearchHistoryWindow;
        m_historyWindow->setAttribute(Qt::WA_DeleteOnClose);
        placeBesideMainWindow(m_historyWindow);
    }
    m_historyWindow->showHistory(m_history);
    m_historyWindow->show();
    m_historyWindow->raise();
    m_historyWindow->activateWindow();
}

void QueryPage::placeBesideMainWindow(QWidget* other) const {
    QRect owner = window()->frameGeometry();
    QScreen* screen = window()->screen();
    if (screen == nullptr) {
        return;
    }
    QRect available = screen->availableGeometry();
    ScreenRect placed = besideWindow(
        {owner.x(), owner.y(), owner.width(), owner.height()}, other->width(), other->height(),
        {available.x(), available.y(), available.width(), available.height()});
    other->move(placed.left, placed.top);
}

void QueryPage::pageShown() {
    loadSearchHistory();
    setRefreshInterval(kRefreshMilliseconds);
    m_code->setFocus();
}

void QueryPage::runStockQuery() {
    requestQuery(QueryTrigger::User);
}

// A tick that comes while a look-up runs is dropped: the next one is 5 s away.
void QueryPage::requestQuery(QueryTrigger trigger) {
    if (!m_queryRunning) {
        startQuery(trigger);
    } else if (trigger == QueryTrigger::User) {
        m_userQueryWaiting = true;
    }
}

void QueryPage::startQuery(QueryTrigger trigger) {
    m_queryRunning = true;
    QString code = m_code->text();
    if (code.isEmpty()) {
        showMessageWindow(QStringLiteral("提示"), QStringLiteral("不可为空，请输入股票代码"),
                          QStringLiteral("确定"));
        finishQuery();
        return;
    }
    m_lastAskedCode = code;
    showBusy(true);
    std::uint64_t chartRequest = ++m_lastChartRequest;
    bool started = m_jobs.run<std::optional<StockQueryResult>>(
        [urls = stockQueryUrls(code.toStdString(), selectedChartKind())](std::stop_token stop) {
            return fetchStockQuery(urls, stop);
        },
        [this, trigger, code, chartRequest](std::optional<StockQueryResult> result) {
            showQueryResult(result, trigger, code, chartRequest);
        });
    if (!started) {
        finishQuery();
    }
}

// The steps after the requests, in the order the user sees them: headline, grid, history,
// chart controls and the auto-refresh rule, the result frame last.
void QueryPage::showQueryResult(const std::optional<StockQueryResult>& result, QueryTrigger trigger,
                                const QString& code, std::uint64_t chartRequest) {
    // The requests are done: a notice shown now must not find the button still busy.
    showBusy(false);
    if (!result) {
        showNoQuote(trigger, code);
        finishQuery();
        return;
    }
    m_failureNotices.succeeded();
    m_status->clear();
    showHeadline(result->headline);
    showDetailRows(result->rows);
    if (result->historyEntry) {
        recordSearch(*result->historyEntry);
    }
    showChart(chartRequest, result->chartBytes);
    for (QWidget* control : std::as_const(m_shownAfterQuery)) {
        control->show();
    }
    if (m_autoRefresh->isChecked()) {
        setRefreshInterval(kRefreshMilliseconds);
        bringToFront();
    } else {
        setRefreshInterval(0);
    }
    m_result->show();
    finishQuery();
}

// The result area keeps the earlier stock, marked as such, so it is never read as the answer
// for the code now in the box.
void QueryPage::showNoQuote(QueryTrigger trigger, const QString& code) {
    if (!m_result->isHidden()) {
        m_name->setText(kEarlierResultMark + m_shownName);
        m_status->setText(fromUtf8(staleResultLine(code.toStdString(), localTime(now()))));
    }
    if (m_failureNotices.failed(code.toStdString(), trigger)) {
        showNoQuoteNotice();
    }
}

void QueryPage::finishQuery() {
    m_queryRunning = false;
    showBusy(false);
    if (m_userQueryWaiting) {
        m_userQueryWaiting = false;
        emit queryFinished();
        startQuery(QueryTrigger::User);
        return;
    }
    if (m_focusChartAfterQuery) {
        m_focusChartAfterQuery = false;
        m_chart->setFocus();
    }
    emit queryFinished();
}

void QueryPage::showBusy(bool busy) {
    m_queryButton->setEnabled(!busy);
    m_queryButton->setText(busy ? kBusyCaption : kQueryCaption);
    if (busy) {
        m_result->setCursor(Qt::BusyCursor);
    } else {
        m_result->unsetCursor();
    }
}

void QueryPage::showHeadline(const StockHeadline& headline) {
    m_change->setText(fromUtf8(headline.changeText));
    m_change->setStyleSheet(textColourRule(headline.colour));
    m_shownName = fromUtf8(headline.nameText);
    m_name->setText(m_shownName);
    m_price->setText(fromUtf8(headline.priceText));
    m_price->setStyleSheet(kPriceBoxStyle + textColourRule(headline.colour));
    m_price->setCursorPosition(0);
}

void QueryPage::showDetailRows(const std::vector<DetailRow>& rows) {
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const DetailRow& design = rows[static_cast<std::size_t>(row)];
        auto* label = new QTableWidgetItem(fromUtf8(design.label));
        auto* value = new QTableWidgetItem(fromUtf8(design.value));
        if (design.valueColour) {
            value->setForeground(toQColor(*design.valueColour));
        }
        if (design.background) {
            label->setBackground(toQColor(*design.background));
            value->setBackground(toQColor(*design.background));
        }
        m_grid->setItem(row, 0, label);
        m_grid->setItem(row, 1, value);
    }
}

// A reply without a quote leaves the page as it was; the usual causes are the user's to fix.
void QueryPage::showNoQuoteNotice() {
    showMessageWindow(QStringLiteral("提示"),
                      QStringLiteral("没有查到该股票的行情，请核对股票代码及其前缀所属交易所代码"
                                     "（sh上证 sz深证 bj北证 hk港股）是否正确"),
                      QStringLiteral("确定"));
}

void QueryPage::loadChart() {
    std::optional<ChartKind> kind = selectedChartKind();
    if (!kind) {
        return;
    }
    std::uint64_t request = ++m_lastChartRequest;
    m_jobs.run<std::optional<std::string>>(
        [url = chartImageUrl(*kind, m_code->text().toStdString())](std::stop_token stop) {
            return std::optional(httpGetBytes(url, stop));
        },
        [this, request](std::optional<std::string> bytes) { showChart(request, bytes); });
}

// Bytes that are no picture (a failed download gives none at all) leave the box empty.
void QueryPage::showChart(std::uint64_t request, const std::optional<std::string>& bytes) {
    if (request <= m_shownChartRequest || !bytes) {
        return;
    }
    m_shownChartRequest = request;
    QPixmap picture;
    picture.loadFromData(reinterpret_cast<const uchar*>(bytes->data()),
                         static_cast<uint>(bytes->size()));
    m_chart->setPixmap(fittedInto(picture, m_chart->size()));
}

std::optional<ChartKind> QueryPage::selectedChartKind() const {
    return chartKindFromIndex(m_chartKind->currentIndex());
}

// Auto-refresh holds the user on this page: each refreshed look-up makes it current again.
void QueryPage::bringToFront() {
    for (QWidget* ancestor = parentWidget(); ancestor != nullptr;
         ancestor = ancestor->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(ancestor)) {
            tabs->setCurrentWidget(this);
            return;
        }
    }
}

void QueryPage::autoRefreshToggled(bool checked) {
    setRefreshInterval(checked ? kRefreshMilliseconds : 0);
}

void QueryPage::autoRefreshTick() {
    if (m_autoRefresh->isChecked() &&
        tickMayQuery(m_code->text().toStdString(), m_lastAskedCode.toStdString())) {
        requestQuery(QueryTrigger::Tick);
    }
}

// An interval of 0 means stopped; a Qt timer would instead fire at every turn of the loop.
void QueryPage::setRefreshInterval(int milliseconds) {
    if (milliseconds > 0) {
        m_refreshTimer->start(milliseconds);
    } else {
        m_refreshTimer->stop();
    }
}

// Auto-refresh looks up the same stock every 5 s, which leaves the history as it was: the file
// is written only when the history changed.
void QueryPage::recordSearch(const HistoryEntry& entry) {
    std::string before = m_history.text();
    m_history.record(entry.code, entry.name);
    if (m_history.text() != before) {
        writeHistoryFile();
    }
    refreshRecentLabels();
}

// A failed write is not reported: the history in memory is still right, and the next visit
// of the page reloads whatever the file holds.
void QueryPage::writeHistoryFile() {
    if (m_historyWriting) {
        m_historyChangedMeanwhile = true;
        return;
    }
    m_historyWriting = true;
    bool started =
        m_jobs.run<WriteResult>([history = m_history, path = searchHistoryPath()](
                                    std::stop_token) { return saveSearchHistory(history, path); },
                                [this](WriteResult saved) {
                                    m_historyWriting = false;
                                    tellHistorySaveOutcome(saved);
                                    if (std::exchange(m_historyChangedMeanwhile, false)) {
                                        writeHistoryFile();
                                    }
                                });
    if (!started) {
        m_historyWriting = false;
        tellHistorySaveOutcome(saveSearchHistory(m_history));
    }
}

// A failed write (a full disk) is told once until a write succeeds again, so an automatic
// refresh does not repeat it; the history in memory stays right for this run.
void QueryPage::tellHistorySaveOutcome(const WriteResult& saved) {
    if (!saved && !m_historySaveFailureTold) {
        showMessageWindow(QStringLiteral("提示"),
                          QStringLiteral("搜索记录未能保存。\r\n原因：%1")
                              .arg(QString::fromStdString(saved.reason())),
                          QStringLiteral("确定"));
    }
    m_historySaveFailureTold = !saved;
}

// While a write is still to come the file is older than the history in memory, which stays.
void QueryPage::loadSearchHistory() {
    if (!m_historyWriting) {
        m_history = ::loadSearchHistory();
    }
    refreshRecentLabels();
}

// A name longer than its label ends in "…"; the tooltip names the whole entry. An open
// history window follows the same history.
void QueryPage::refreshRecentLabels() {
    for (int k = 1; k <= kRecentCount; ++k) {
        QLabel* label = m_recentLabels[k - 1];
        std::optional<std::string> line = m_history.recent(k);
        QString name = line ? fromUtf8(SearchHistory::namePart(*line)) : QString();
        label->setText(label->fontMetrics().elidedText(name, Qt::ElideRight, label->width()));
        label->setToolTip(line ? name + QStringLiteral("  ") +
                                     fromUtf8(SearchHistory::codePart(*line))
                               : QString());
    }
    if (m_historyWindow != nullptr) {
        m_historyWindow->showHistory(m_history);
    }
}

// A label without an entry does nothing. Pressed while a look-up runs, its code waits in the
// box and is looked up when that one ends.
void QueryPage::openRecentEntry(int k) {
    std::optional<std::string> line = m_history.recent(k);
    if (!line) {
        return;
    }
    m_code->setText(fromUtf8(SearchHistory::codePart(*line)));
    m_focusChartAfterQuery = true;
    runStockQuery();
}

bool QueryPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_code && event->type() == QEvent::FocusIn) {
        m_codeFocusFrame->show();
    } else if (watched == m_code && event->type() == QEvent::FocusOut) {
        m_codeFocusFrame->hide();
    } else if (watched == m_price && event->type() == QEvent::FocusIn) {
        // The price box is for reading only; typing belongs in the code box.
        m_code->setFocus();
    }
    return QWidget::eventFilter(watched, event);
}
