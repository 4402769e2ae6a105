#pragma once

#include <functional>

class QTextBrowser;

// Stops the embedded browser's right-button context menu. With a callback, a right click
// calls it instead. False when there is no browser to hook.
bool suppressBrowserContextMenu(QTextBrowser* browser, std::function<void()> onRightClick = {});
