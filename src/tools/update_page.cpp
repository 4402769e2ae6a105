/*
 * Builds the update page from fixed design positions and names. The check itself runs elsewhere;
 * this page only offers showOwnVersion, which finds its label again by name.
 */
#include "tools/update_page.h"

#include "ui/design.h"
#include "ui/link_label_widget.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTextBrowser>

UpdatePage::UpdatePage(QWidget* parent) : QWidget(parent) {
    setObjectName("检测更新");
    // onPage shifts y up by the tab header, so 40 becomes 14 in page coordinates.
    addControl<QPushButton>(this, "超级按钮_用户购卡4", onPage(20, 40, 100, 30),
                            QStringLiteral("检测更新"));
    addControl<QLabel>(this, "标签_日常任务_玄冥神殿1", onPage(140, 44, 200, 24),
                       QStringLiteral("当前版本："));
    addControl<QLabel>(this, "标签_日常任务_玄冥神殿2", onPage(340, 44, 200, 24),
                       QStringLiteral("检测到新版本"));
    auto* info = addControl<QLineEdit>(this, "编辑框11", onPage(20, 80, 760, 26),
                                       QStringLiteral("获取失败..."));
    info->setReadOnly(true);
    info->setAccessibleName(QStringLiteral("更新信息"));
    addControl<LinkLabel>(this, "更多历史记录1", onPage(560, 44, 140, 24),
                          QStringLiteral("手动查看最新版本"));
    // Placed far outside the page and hidden, so it never shows but can still be found by its
    // name.
    addControl<QTextBrowser>(this, "检测win7超文本浏览框1", QRect(-1000, -1000, 10, 10))->hide();
    auto* system = addControl<QLineEdit>(this, "系统版本编辑框1", onPage(20, 112, 300, 26));
    system->setReadOnly(true);
    system->setAccessibleName(QStringLiteral("系统版本"));

    auto* greeting = addControl<QLabel>(
        this, "标签4", onPage(20, 150, 270, 200),
        QStringLiteral("岚湖似火，寓意丰收。愿大家都能在茫茫股海里丰收满满\r\n\r\n创作不易，有能力的朋友可自愿性支持下"));
    greeting->setWordWrap(true);
    auto* picture = addControl<QLabel>(this, "图片框1", onPage(310, 140, 472, 322));
    picture->setPixmap(QPixmap(QStringLiteral(":/greeting.svg")));
    picture->setAccessibleName(QStringLiteral("岚湖"));
}

void UpdatePage::showOwnVersion(const QString& version) {
    // findChild depends on the name given in the constructor; if the two differ, it returns null.
    findChild<QLabel*>(QStringLiteral("标签_日常任务_玄冥神殿1"))
        ->setText(QStringLiteral("当前版本：") + version);
}
