/*
 * Builds the price-alert dialog: three boxes prefilled from the stock's current rule, plus "确定",
 * "删除提醒" and "取消". confirm passes the three texts to checkAlertRule. A refusal is shown and the
 * dialog stays open; a passing rule goes to the callback and the dialog closes. removeRule hands
 * the callback an empty rule. With WA_DeleteOnClose the dialog deletes itself once closed, so
 * callers keep no pointer to it.
 */
#include "portfolio/gui/alert_dialog.h"

#include "ui/gui/message_window.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The boxes filter no characters, so checkAlertRule alone decides what is valid; each box holds at
// most 16 characters.
QLineEdit* numberBox(const char* name, const std::string& text, const char* placeholder) {
    auto* box = new QLineEdit(QString::fromStdString(text));
    box->setObjectName(QString::fromUtf8(name));
    box->setPlaceholderText(QString::fromUtf8(placeholder));
    box->setMaxLength(16);
    return box;
}

} // namespace

AlertDialog::AlertDialog(const std::string& code, const AlertRule& current,
                         std::function<void(const AlertRule&)> accepted, QWidget* parent)
    : QDialog(parent), m_accepted(std::move(accepted)) {
    setObjectName("价格提醒");
    setWindowTitle(QStringLiteral("价格提醒"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_atOrAbove = numberBox("上限价格", current.atOrAbove, "如 12.50，可不填");
    m_atOrBelow = numberBox("下限价格", current.atOrBelow, "如 9.80，可不填");
    m_change = numberBox("涨跌幅", current.changeBeyond, "如 5，可不填");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("现价涨到或高于："), m_atOrAbove);
    form->addRow(QStringLiteral("现价跌到或低于："), m_atOrBelow);
    form->addRow(QStringLiteral("涨跌幅达到 ±（%）："), m_change);
    auto* ok = new QPushButton(QStringLiteral("确定"));
    ok->setObjectName("确定");
    ok->setDefault(true);
    auto* remove = new QPushButton(QStringLiteral("删除提醒"));
    remove->setObjectName("删除提醒");
    // Removing is offered only when the stock already has a condition in at least one box.
    remove->setEnabled(!current.empty());
    auto* cancel = new QPushButton(QStringLiteral("取消"));
    cancel->setObjectName("取消");
    connect(ok, &QPushButton::clicked, this, &AlertDialog::confirm);
    connect(remove, &QPushButton::clicked, this, &AlertDialog::removeRule);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(remove);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("股票 %1：任一条件成立时弹出提醒，"
                                                "条件不再成立后才会再次提醒。")
                                     .arg(QString::fromStdString(code))));
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void AlertDialog::confirm() {
    AlertRuleCheck check =
        checkAlertRule(m_atOrAbove->text().toStdString(), m_atOrBelow->text().toStdString(),
                       m_change->text().toStdString());
    if (!check.rule) {
        showMessageWindow(QStringLiteral("提示"), QString::fromStdString(check.refusal),
                          QStringLiteral("确定"));
        return;
    }
    // The callback runs while the dialog still exists; accept() then closes it, and the close
    // deletes it.
    m_accepted(*check.rule);
    accept();
}

void AlertDialog::removeRule() {
    // A default-constructed rule has every condition empty, which the receiver takes as removing
    // the stock's rules.
    m_accepted({});
    accept();
}
