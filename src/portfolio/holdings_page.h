#pragma once

#include <QWidget>

// The "自选管理" page: the holdings list, its editor and the button that starts monitoring.
class HoldingsPage : public QWidget {
    Q_OBJECT
public:
    explicit HoldingsPage(QWidget* parent = nullptr);

private:
    void buildList();
    void buildEditor();
    void buildHints();
};
