#pragma once

#include <QString>

// Puts the skin (a style sheet) over every window of the program, its colours shifted by the
// hue (−180…180) and saturation (−100…100) offsets; out-of-range offsets are clamped.
void attachSkin(const QString& skin, int hueOffset = 0, int saturationOffset = 0);

// The program's own skin, shipped with it.
QString builtInSkin();
