#include "tools/gui/reset_dialog.h"

#include "market/quote_urls.h"
#include "platform/folders.h"
#include "tools/reset.h"
#include "ui/gui/design.h"
#include "ui/gui/message_window.h"
#include "ui/gui/open_link.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kWidth = 440;
constexpr int kHeight = 282;

struct LabelDesign {
    const char* name;
    const char* text;
    const char* style;
    QRect rect;
};

const LabelDesign kLabels[] = {
    {"透明标签_标题", "修复提示", "font-weight: bold; font-size: 16px; color: #0088FF;",
     QRect(20, 12, 200, 28)},
    {"标签_日常任务_玄冥神殿1",
     "在进行重置修复前，建议您先检查“股票代码”及“前缀所属交易所代码”是否输入正确，如有误优先自行纠"
     "正"
     "修改即可解决\r\n\r\n自选股数量较多，懒得寻找错误的情况下可尝试重置修复",
     "", QRect(20, 48, 400, 76)},
    {"标签_日常任务_玄冥神殿2", "主要针对“执行监控”时的报错进行重置修复", "color: #E0457B;",
     QRect(20, 130, 400, 22)},
    {"标签_日常任务_玄冥神殿3", "若退出软件时报错，此属正常现象，不影响软件功能使用，无需理会",
     "color: #808080;", QRect(20, 156, 400, 22)},
};

// Every message of the reset is kept above all other windows.
int tell(const QString& text) {
    return showMessageWindow(QStringLiteral("提示"), text, QStringLiteral("确定"), {}, {}, true);
}

} // namespace

ResetDialog::ResetDialog(QWidget* parent, Restart restart)
    : QDialog(parent), m_restart(std::move(restart)) {
    setObjectName("ResetDialog");
    setWindowTitle(QStringLiteral("修复提示"));
    // A fixed-size notice: nothing to minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(kWidth, kHeight);
    buildLabels();
    buildButtons();
}

void ResetDialog::buildLabels() {
    for (const LabelDesign& design : kLabels) {
        auto* label =
            addControl<QLabel>(this, design.name, design.rect, QString::fromUtf8(design.text));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setStyleSheet(QString::fromUtf8(design.style));
    }
}

void ResetDialog::buildButtons() {
    const QString helpUrl = QString::fromStdString(serviceUrl(Service::HelpPage));
    auto* help = addControl<QPushButton>(this, "超级链接框_窗口信息框", QRect(20, 188, 240, 44),
                                         QStringLiteral("如何正确区分股票前缀交易所代码\n？"));
    help->setFlat(true);
    help->setCursor(Qt::PointingHandCursor);
    help->setToolTip(helpUrl);
    help->setStyleSheet(
        QStringLiteral("color: #0088FF; text-decoration: underline; text-align: left;"));
    connect(help, &QPushButton::clicked, this, [helpUrl] { openLink(helpUrl.toStdString()); });

    auto* reset = addControl<QPushButton>(this, "超级按钮_确定", QRect(230, 238, 90, 32),
                                          QStringLiteral("重置修复"));
    connect(reset, &QPushButton::clicked, this, &ResetDialog::resetAndRestart);
    auto* cancel = addControl<QPushButton>(this, "超级按钮_取消", QRect(330, 238, 90, 32),
                                           QStringLiteral("取消"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter takes the safe answer, as Esc does.
    cancel->setDefault(true);
    cancel->setFocus();
}

void ResetDialog::resetAndRestart() {
    int confirmed = showMessageWindow(
        QStringLiteral("提示"),
        QStringLiteral(
            "重置修复将恢复软件初始状态，您添加的股票数据会被删除。\r\n\r\n确认继续吗？"),
        {}, QStringLiteral("确定"), {}, true);
    if (confirmed != 2) {
        return;
    }
    if (!resetHoldingsFile(programFile("1.ini"))) {
        tell(QStringLiteral("重置修复失败，请尝试手动修复"));
        return;
    }
    tell(QStringLiteral("重置修复成功，点击确定将自动重启软件"));
    m_restart();
    // Still here: the program could not restart itself. The list on screen must follow the
    // file now, or the next save would put the old list back; and saying nothing would leave
    // the user waiting for a restart that never comes.
    emit holdingsFileReplaced();
    tell(QStringLiteral("重置修复已完成，但软件未能自动重启，请手动重启软件"));
    accept();
}
