/*
 * Hands the address to openWithDesktop together with a fallback that shows the user a message
 * window containing that address.
 */
#include "ui/gui/open_link.h"

#include "platform/gui/shell.h"
#include "ui/gui/message_window.h"

void openLink(const std::string& url) {
    // The lambda captures url by value, so the fallback keeps its own copy of the address.
    openWithDesktop(url, [url] {
        showMessageWindow(QStringLiteral("提示"),
                          QString::fromStdString("没有找到可以打开网页的浏览器，请先安装浏览器"
                                                 "\r\n\r\n网址：" +
                                                 url),
                          QStringLiteral("确定"));
    });
}
