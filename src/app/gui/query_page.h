#pragma once

#include "market/query_notice.h"
#include "market/stock_query.h"
#include "platform/gui/background_jobs.h"
#include "tools/search_history.h"

#include <QPointer>
#include <QWidget>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;
class SearchHistoryWindow;

// The "个股查询" page: one stock's headline, detail grid and chart, the recent queries and the
// golden-section calculator.
class QueryPage : public QWidget {
    Q_OBJECT
public:
    explicit QueryPage(QWidget* parent = nullptr);
    ~QueryPage() override;

    // The tab control has just made this page current.
    void pageShown();

    // Looks up the code in 编辑框8 at the user's request. The requests run on a thread of their
    // own and the page is filled in one step when they are done. Asked for while a look-up
    // runs, it runs when that one ends, with whatever the box then holds.
    void runStockQuery();

    // Shows the chart of the selected kind for whatever code 编辑框8 holds now.
    void loadChart();

    QCheckBox* autoRefreshBox() const { return m_autoRefresh; } // 选择框A1

    // True while the history file is being written behind a look-up.
    bool writingHistory() const { return m_historyWriting; }

signals:
    // A look-up has shown its outcome (a notice included) and the page takes the next one.
    void queryFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildInput();
    void buildHistoryRow();
    void buildResultArea();
    void buildChartControls();
    void buildCalculator();
    void buildWorkingStorage();
    void openSearchHistoryWindow();
    void placeBesideMainWindow(QWidget* other) const;

    void requestQuery(QueryTrigger trigger);
    void startQuery(QueryTrigger trigger);
    void showQueryResult(const std::optional<StockQueryResult>& result, QueryTrigger trigger,
                         const QString& code, std::uint64_t chartRequest);
    void showNoQuote(QueryTrigger trigger, const QString& code);
    void finishQuery();
    void showBusy(bool busy);
    void showHeadline(const StockHeadline& headline);
    void showDetailRows(const std::vector<DetailRow>& rows);
    void showNoQuoteNotice();
    void showChart(std::uint64_t request, const std::optional<std::string>& bytes);
    std::optional<ChartKind> selectedChartKind() const;
    void bringToFront();

    void autoRefreshToggled(bool checked);
    void autoRefreshTick();
    void setRefreshInterval(int milliseconds);

    void recordSearch(const HistoryEntry& entry);
    void writeHistoryFile();
    void tellHistorySaveOutcome(const WriteResult& saved);
    void loadSearchHistory();
    void refreshRecentLabels();
    void openRecentEntry(int k);

    QLineEdit* m_code = nullptr;
    QPushButton* m_queryButton = nullptr;
    QFrame* m_codeFocusFrame = nullptr;
    QLabel* m_status = nullptr;
    QFrame* m_result = nullptr;
    QLabel* m_name = nullptr;
    QLineEdit* m_price = nullptr;
    QLabel* m_change = nullptr;
    QTableWidget* m_grid = nullptr;
    QLabel* m_chart = nullptr;
    QComboBox* m_chartKind = nullptr;
    QCheckBox* m_autoRefresh = nullptr;
    QTimer* m_refreshTimer = nullptr;
    QPointer<SearchHistoryWindow> m_historyWindow;
    QList<QLabel*> m_recentLabels;

    SearchHistory m_history;
    bool m_historySaveFailureTold = false;
    // The history file is written by a job, one write at a time; a change made meanwhile is
    // written when that write ends. Until then the file is older than m_history.
    bool m_historyWriting = false;
    bool m_historyChangedMeanwhile = false;
    // Set from the moment a look-up starts until its outcome has been shown, a notice
    // included, so a tick or a click in between never starts a second one beside it.
    bool m_queryRunning = false;
    // The user asked for a look-up while one ran: it runs when that one ends.
    bool m_userQueryWaiting = false;
    // What the last look-up asked for; the clock refreshes it only while the box still holds it.
    QString m_lastAskedCode;
    // The headline's name as the last quote gave it, kept to mark it as earlier when a later
    // look-up gives none.
    QString m_shownName;
    FailureNoticeRule m_failureNotices;
    // A recent-query label hands the focus to the chart once its look-up is done.
    bool m_focusChartAfterQuery = false;
    QList<QWidget*> m_shownAfterQuery;

    // Chart downloads are numbered as they are asked for and may overlap: a picture that
    // arrives after a later-asked one has been shown is dropped.
    std::uint64_t m_lastChartRequest = 0;
    std::uint64_t m_shownChartRequest = 0;
    // Look-ups and chart downloads run here; the page's end stops and joins them.
    BackgroundJobs m_jobs;
};
