#pragma once

#include <QGroupBox>

class QComboBox;
class QLabel;
class QLineEdit;

// The golden-section calculator of the query page, and a button that starts the desktop's own
// calculator.
class CalculatorBox : public QGroupBox {
    Q_OBJECT
public:
    explicit CalculatorBox(QWidget* parent = nullptr);

private:
    void calculate();
    void openSystemCalculator();

    QLineEdit* m_number = nullptr;
    QComboBox* m_operator = nullptr;
    QComboBox* m_factor = nullptr;
    QLabel* m_result = nullptr;
};
