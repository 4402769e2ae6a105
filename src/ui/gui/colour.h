#pragma once

#include "ui/rgb.h"

#include <QColor>
#include <QString>

inline QColor toQColor(Rgb rgb) {
    return QColor::fromRgb(rgb);
}

// A style-sheet rule that gives a control's text this colour.
inline QString textColourRule(Rgb rgb) {
    return QStringLiteral("color: %1;").arg(toQColor(rgb).name());
}
