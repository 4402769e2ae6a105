#pragma once

#include <QPainterPath>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QWidget>

// Controls are placed at the pixel geometry of the window design and carry their design name
// as objectName, so settings, tests and a screen reader all find them by that name.
template <typename Control, typename... Args>
Control* addControl(QWidget* parent, const char* name, QRect rect, Args&&... args) {
    auto* control = new Control(std::forward<Args>(args)..., parent);
    control->setObjectName(QString::fromUtf8(name));
    control->setGeometry(rect);
    return control;
}

// Tab pages are laid out in the tab control's coordinates, which include the tab header strip.
constexpr int kTabHeaderHeight = 26;
inline QRect onPage(int x, int y, int w, int h) {
    return {x, y - kTabHeaderHeight, w, h};
}

// A rounded-rectangle window region over (0, 0)–(size) whose corners are ellipses of
// cornerWidth × cornerHeight, as the design's rounded windows and buttons have.
inline QRegion roundedRegion(QSize size, int cornerWidth, int cornerHeight) {
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, size.width(), size.height()), cornerWidth / 2.0,
                        cornerHeight / 2.0);
    return QRegion(path.toFillPolygon().toPolygon());
}
