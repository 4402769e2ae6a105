#pragma once

#include "portfolio/price_alerts.h"

#include <QDialog>
#include <functional>
#include <string>

class QLineEdit;

// "价格提醒": the three boxes of one stock's alert rule. "确定" checks them; a refusal is told
// in the message window and the dialog stays open with the boxes as typed. Nothing changes
// until a rule passes; "删除提醒" removes the stock's rules.
class AlertDialog : public QDialog {
    Q_OBJECT
public:
    // accepted gets the checked rule, or an empty rule for "删除提醒".
    AlertDialog(const std::string& code, const AlertRule& current,
                std::function<void(const AlertRule&)> accepted, QWidget* parent);

    QLineEdit* atOrAboveBox() const { return m_atOrAbove; }
    QLineEdit* atOrBelowBox() const { return m_atOrBelow; }
    QLineEdit* changeBox() const { return m_change; }
    // "确定" and "删除提醒", as the buttons do.
    void confirm();
    void removeRule();

private:
    std::function<void(const AlertRule&)> m_accepted;
    QLineEdit* m_atOrAbove = nullptr;
    QLineEdit* m_atOrBelow = nullptr;
    QLineEdit* m_change = nullptr;
};
