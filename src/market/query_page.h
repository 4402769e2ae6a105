#pragma once

#include <QWidget>

class QFrame;
class QTimer;

// The "个股查询" page: one stock's headline, detail grid and chart, the recent queries and the
// golden-section calculator.
class QueryPage : public QWidget {
    Q_OBJECT
public:
    explicit QueryPage(QWidget* parent = nullptr);

private:
    void openSearchHistoryWindow();
    void buildInput();
    void buildHistoryRow();
    void buildResultArea();
    void buildChartControls();
    void buildCalculator();
    void buildWorkingStorage();

    QFrame* m_result = nullptr;
    QTimer* m_refreshTimer = nullptr;
};
