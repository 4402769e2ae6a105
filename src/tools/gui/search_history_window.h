#pragma once

#include <QWidget>

class QTableWidget;

// Every remembered look-up, oldest first, as a snapshot taken when the window opens. A click
// on a row copies its code; the button exports the list to the desktop.
class SearchHistoryWindow : public QWidget {
    Q_OBJECT
public:
    explicit SearchHistoryWindow(QWidget* parent = nullptr);

private:
    void fillList();
    void copyCodeOfRow(int row);
    void exportList();

    QTableWidget* m_list = nullptr;
};
