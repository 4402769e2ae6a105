#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A palette picture and its GIF89a encoding, enough for the simulator's chart images.

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

class IndexedImage {
public:
    // Up to 256 colours; pixels start as colour 0.
    IndexedImage(int width, int height, std::vector<Rgb> palette);

    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::vector<Rgb>& palette() const { return m_palette; }
    const std::vector<std::uint8_t>& pixels() const { return m_pixels; }

    // Drawing is clipped to the picture.
    void setPixel(int x, int y, std::uint8_t colour);
    void fillRect(int left, int top, int width, int height, std::uint8_t colour);
    void drawLine(int x0, int y0, int x1, int y1, std::uint8_t colour);

private:
    int m_width;
    int m_height;
    std::vector<Rgb> m_palette;
    std::vector<std::uint8_t> m_pixels;
};

// One-frame GIF89a with a global colour table and LZW-compressed pixels.
std::string encodeGif(const IndexedImage& image);
