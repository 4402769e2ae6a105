/*
 * Builds the golden-section calculator row and wires its two buttons. Calculate hands the typed
 * number, the chosen operator's index and the chosen factor's text to goldenSectionResult and
 * shows its answer. The other button starts the first program from calculatorPrograms that can be
 * started, or says that none was found.
 */
#include "tools/gui/calculator_box.h"

#include "platform/gui/shell.h"
#include "tools/calculator.h"
#include "ui/gui/design.h"
#include "ui/gui/message_window.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CalculatorBox::CalculatorBox(QWidget* parent) : QGroupBox(parent) {
    addControl<QLabel>(this, "透明标签7", QRect(10, 10, 110, 24), QStringLiteral("黄金分割计算："));
    m_number = addControl<QLineEdit>(this, "计算器编辑框1", QRect(120, 10, 90, 24));
    m_number->setAccessibleName(QStringLiteral("要计算的数"));
    m_operator = addControl<QComboBox>(this, "计算器组合框1", QRect(216, 10, 50, 24));
    // Calculate passes the operator's index, not its text, so 0 stands for × and 1 for ÷; the
    // order of these two items matters.
    m_operator->addItems({QStringLiteral("×"), QStringLiteral("÷")});
    m_factor = addControl<QComboBox>(this, "计算器组合框2", QRect(272, 10, 76, 24));
    // Factors are shown exactly as goldenSectionFactors spells them, and calculate sends back
    // currentText, so that text is what identifies the factor.
    for (const std::string& factor : goldenSectionFactors()) {
        m_factor->addItem(QString::fromStdString(factor));
    }
    auto* calculateButton =
        addControl<QPushButton>(this, "计算器按钮1", QRect(354, 8, 76, 28), QStringLiteral("计算"));
    m_result = addControl<QLabel>(this, "计算器透明标签2", QRect(10, 50, 200, 26),
                                  QStringLiteral("结果：0.00"));
    auto* systemButton = addControl<QPushButton>(this, "计算器按钮2", QRect(304, 48, 126, 28),
                                                 QStringLiteral("打开系统计算器"));
    connect(calculateButton, &QPushButton::clicked, this, &CalculatorBox::calculate);
    connect(systemButton, &QPushButton::clicked, this, &CalculatorBox::openSystemCalculator);
}

void CalculatorBox::calculate() {
    // An empty result leaves the label unchanged, so the last answer, or 结果：0.00 at first, stays
    // on show.
    if (auto result =
            goldenSectionResult(m_number->text().toStdString(), m_operator->currentIndex(),
                                m_factor->currentText().toStdString())) {
        m_result->setText(QString::fromStdString(*result));
    }
}

// A button that silently does nothing leaves the user guessing, so a desktop without any
// known calculator is told so.
void CalculatorBox::openSystemCalculator() {
    if (!startFirstAvailableProgram(calculatorPrograms())) {
        showMessageWindow(QStringLiteral("提示"),
                          QStringLiteral("没有找到系统计算器，请先安装 gnome-calculator、kcalc、"
                                         "galculator 或 xcalc 之一"),
                          QStringLiteral("确定"));
    }
}
