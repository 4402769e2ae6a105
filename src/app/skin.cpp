/*
 * Re-colours a style sheet. skinStyleSheet scans it for six-digit hex colours and hands each one
 * to shiftColour, which converts it to hue, saturation and lightness, turns the hue, scales the
 * saturation and converts it back. The offsets are clamped once in skinStyleSheet; shiftColour
 * uses them as given.
 */
#include "app/skin.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace {

struct Hsl {
    double h, s, l;
};

bool isHexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// True for '#' followed by exactly six hex digits: "#abc" is too short and "#12345678" runs on, so
// neither is matched.
bool isColourAt(std::string_view text, std::size_t pos) {
    if (pos + 7 > text.size() || text[pos] != '#') {
        return false;
    }
    bool sixDigits = std::all_of(text.begin() + static_cast<long>(pos) + 1,
                                 text.begin() + static_cast<long>(pos) + 7, isHexDigit);
    // "#RRGGBBAA" and longer hex runs are not ours to touch.
    return sixDigits && (pos + 7 == text.size() || !isHexDigit(text[pos + 7]));
}

// RGB-to-HSL with channels in 0..1. For #FF0000 this gives max 1, min 0, l 0.5, s 1 and hue 0. A
// grey (d 0) has no hue and gets 0, 0, l. The +6 in the red case keeps the hue positive when green
// is below blue.
Hsl toHsl(std::array<double, 3> rgb) {
    auto [minIt, maxIt] = std::minmax_element(rgb.begin(), rgb.end());
    double max = *maxIt, min = *minIt, l = (max + min) / 2, d = max - min;
    if (d == 0) {
        return {0, 0, l};
    }
    double s = l > 0.5 ? d / (2 - max - min) : d / (max + min);
    double h = max == rgb[0]   ? std::fmod((rgb[1] - rgb[2]) / d + 6, 6)
               : max == rgb[1] ? (rgb[2] - rgb[0]) / d + 2
                               : (rgb[0] - rgb[1]) / d + 4;
    return {h * 60, s, l};
}

std::array<double, 3> toRgb(Hsl c) {
    double chroma = (1 - std::fabs(2 * c.l - 1)) * c.s;
    double h = c.h / 60;
    double x = chroma * (1 - std::fabs(std::fmod(h, 2) - 1));
    const std::array<std::array<double, 3>, 6> sectors = {{{chroma, x, 0},
                                                           {x, chroma, 0},
                                                           {0, chroma, x},
                                                           {0, x, chroma},
                                                           {x, 0, chroma},
                                                           {chroma, 0, x}}};
    // h stays below 6 for any hue under 360; the clamp keeps the index within 0..5 even if
    // rounding yields 6.
    std::array<double, 3> rgb = sectors[static_cast<std::size_t>(std::clamp(h, 0.0, 5.999))];
    double m = c.l - chroma / 2;
    for (double& v : rgb) {
        v += m;
    }
    return rgb;
}

} // namespace

int clampHueOffset(int hue) {
    return std::clamp(hue, -180, 180);
}

int clampSaturationOffset(int sat) {
    return std::clamp(sat, -100, 100);
}

std::string shiftColour(std::string_view rgbHex, int hueOffset, int saturationOffset) {
    std::array<double, 3> rgb{};
    for (std::size_t i = 0; i < 3; ++i) {
        rgb[i] = std::stoi(std::string(rgbHex.substr(1 + 2 * i, 2)), nullptr, 16) / 255.0;
    }
    Hsl hsl = toHsl(rgb);
    // Adding 360 keeps the sum non-negative for the clamped offsets before wrapping. Example:
    // #FF0000 with +120 gives hue 120, sector 2, and comes out as #00FF00.
    hsl.h = std::fmod(hsl.h + hueOffset + 360, 360);
    // Saturation scales by percent: s 0.4 with +50 becomes 0.6, −100 gives grey, and results above
    // 1 are capped.
    hsl.s = std::clamp(hsl.s * (1 + saturationOffset / 100.0), 0.0, 1.0);
    std::array<double, 3> shifted = toRgb(hsl);
    // Eight bytes hold "#RRGGBB" and its terminator; the clamps before rounding keep each channel
    // within two hex digits.
    char out[8];
    std::snprintf(out, sizeof out, "#%02X%02X%02X",
                  static_cast<int>(std::lround(std::clamp(shifted[0], 0.0, 1.0) * 255)),
                  static_cast<int>(std::lround(std::clamp(shifted[1], 0.0, 1.0) * 255)),
                  static_cast<int>(std::lround(std::clamp(shifted[2], 0.0, 1.0) * 255)));
    return out;
}

std::string skinStyleSheet(std::string_view styleSheet, int hueOffset, int saturationOffset) {
    int hue = clampHueOffset(hueOffset);
    int sat = clampSaturationOffset(saturationOffset);
    // Zero offsets return the sheet untouched. Otherwise every matched colour is rewritten in
    // upper-case hex, even where the shift leaves its value unchanged.
    if (hue == 0 && sat == 0) {
        return std::string(styleSheet);
    }
    std::string out;
    out.reserve(styleSheet.size());
    for (std::size_t pos = 0; pos < styleSheet.size();) {
        if (isColourAt(styleSheet, pos)) {
            out += shiftColour(styleSheet.substr(pos, 7), hue, sat);
            pos += 7;
        } else {
            out += styleSheet[pos++];
        }
    }
    return out;
}
