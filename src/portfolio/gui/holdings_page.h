#pragma once

#include "portfolio/holdings_editor.h"
#include "portfolio/holdings_store.h"
#include "portfolio/price_alerts.h"

#include <QWidget>
#include <string>

class QLineEdit;
class QTableWidget;

// The "自选管理" page: the holdings list, its editor and the button that starts monitoring.
class HoldingsPage : public QWidget {
    Q_OBJECT
public:
    explicit HoldingsPage(QWidget* parent = nullptr);

    // Fills the store and the list from the holdings file and remembers the file: every later
    // change is saved to it at once. A damaged file is reported once, after its bytes were
    // kept beside it.
    void loadHoldings(const std::string& path);

    // Writes the list to the remembered holdings file.
    WriteResult saveHoldings();

    const HoldingsStore& store() const { return m_store; }

    // The price alerts, kept in jgtx.ini beside the holdings file and loaded with it.
    const PriceAlerts& alerts() const { return m_alerts; }
    // The rules that became true with a refresh's quotes (see PriceAlerts::observe).
    std::vector<AlertFiring> observeQuotes(const std::vector<AlertQuote>& quotes);
    // The list's context menu: the current row's rule dialog, and the two flags.
    void openAlertDialog();
    void setAlertsPaused(bool paused);
    void setAlertSound(bool sound);

signals:
    void startMonitoringRequested(); // "执行监控"

private:
    void buildList();
    void buildEditor();
    void buildHints();
    void edit(HoldingsEdit edit);
    void showRows();
    void copyCurrentRowToBoxes();
    void saveAfterEdit();
    void buildListMenu();
    void setCurrentRule(const AlertRule& rule);
    void saveAlerts();
    Holding boxTexts() const;

    HoldingsStore m_store;
    std::string m_path;
    PriceAlerts m_alerts;
    std::string m_alertsPath;
    bool m_saveFailureTold = false;
    bool m_showingRows = false;
    QTableWidget* m_list = nullptr;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_price = nullptr;
    QLineEdit* m_quantity = nullptr;
};
