#pragma once

#include <QWidget>

class QTableWidget;
class SearchHistory;

// Every remembered look-up, oldest first, as the history file holds it when the window opens;
// the query page shows later look-ups in it as they happen. A click on a row copies its code;
// the button exports the list to the desktop; Esc closes the window.
class SearchHistoryWindow : public QWidget {
    Q_OBJECT
public:
    explicit SearchHistoryWindow(QWidget* parent = nullptr);

    // Lists this history in place of the one shown.
    void showHistory(const SearchHistory& history);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void copyCodeOfRow(int row);
    void exportList();

    QTableWidget* m_list = nullptr;
};
