#pragma once

#include <cstdint>

// A colour as the program writes its colours: 0xRRGGBB.
using Rgb = std::uint32_t;

constexpr Rgb rgbOf(int red, int green, int blue) {
    return static_cast<Rgb>((red & 0xFF) << 16 | (green & 0xFF) << 8 | (blue & 0xFF));
}
