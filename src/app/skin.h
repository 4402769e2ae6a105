#pragma once

#include <string>
#include <string_view>

// The program's own skin is a style sheet whose colours can be turned round the colour wheel
// (hue, degrees) and made more or less vivid (saturation, percent).
int clampHueOffset(int hue);        // −180 … 180
int clampSaturationOffset(int sat); // −100 … 100

// One colour "#RRGGBB" shifted; the offsets are used as given (clamp them first).
std::string shiftColour(std::string_view rgbHex, int hueOffset, int saturationOffset);

// The style sheet with every "#RRGGBB" colour in it shifted by the clamped offsets.
std::string skinStyleSheet(std::string_view styleSheet, int hueOffset, int saturationOffset);
