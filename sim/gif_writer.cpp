/*
 * Encodes an IndexedImage as a single-frame GIF89a. The output is a header and logical screen,
 * then a global colour table padded to a power of two, then one image descriptor, then the pixel
 * indices LZW-compressed into variable-width codes and split into sub-blocks of at most 255 bytes.
 * IndexedImage keeps one palette index per pixel, starts every pixel at 0 and rejects any
 * out-of-range position or colour, so every stored index is below the palette size.
 */
#include "gif_writer.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

namespace {

constexpr int kMaxCodeBits = 12;
constexpr unsigned kMaxCodes = 1u << kMaxCodeBits;

// Writes a 16-bit value low byte first, the order GIF uses for widths, heights and positions.
void appendWord(std::string& out, int value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// The colour table holds 2^n entries (n >= 1), so the palette is padded up to that.
int colourTableBits(std::size_t colours) {
    // E.g. 6 colours need 3 bits (8 entries), while 1 or 2 colours still get 1 bit.
    int bits = 1;
    while ((1u << bits) < colours) {
        ++bits;
    }
    return bits;
}

// Variable-width codes, least significant bit first, as GIF packs them.
class CodeWriter {
public:
    void write(unsigned code, int width) {
        // Codes are at most 12 bits and fewer than 8 bits stay pending, so the 64-bit buffer never
        // holds more than 19.
        m_buffer |= static_cast<std::uint64_t>(code) << m_bitCount;
        m_bitCount += width;
        while (m_bitCount >= 8) {
            m_bytes.push_back(static_cast<char>(m_buffer & 0xFF));
            m_buffer >>= 8;
            m_bitCount -= 8;
        }
    }
    std::string finish() {
        // Flushes the last partial byte, with its unused high bits left zero.
        if (m_bitCount > 0) {
            m_bytes.push_back(static_cast<char>(m_buffer & 0xFF));
        }
        return m_bytes;
    }

private:
    std::uint64_t m_buffer = 0;
    int m_bitCount = 0;
    std::string m_bytes;
};

std::string lzwCompress(const std::vector<std::uint8_t>& pixels, int minCodeSize) {
    // E.g. minCodeSize 3 gives clear code 8, end code 9 and first free code 10, and codes start
    // out 4 bits wide.
    const unsigned clearCode = 1u << minCodeSize;
    const unsigned endCode = clearCode + 1;
    CodeWriter writer;
    std::unordered_map<std::uint32_t, unsigned> table;
    unsigned nextCode = endCode + 1;
    int codeSize = minCodeSize + 1;
    writer.write(clearCode, codeSize);
    if (pixels.empty()) {
        writer.write(endCode, codeSize);
        return writer.finish();
    }
    unsigned prefix = pixels.front();
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        // A string is keyed by its prefix code shifted above the next pixel byte; prefix codes
        // stay below 4096, so the key fits in 20 bits.
        std::uint32_t key = (prefix << 8) | pixels[i];
        auto found = table.find(key);
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        writer.write(prefix, codeSize);
        unsigned added = nextCode++;
        table.emplace(key, added);
        // The decoder adds its entry one code later, so it widens exactly when the code just
        // assigned needs the extra bit.
        if (added == (1u << codeSize) && codeSize < kMaxCodeBits) {
            ++codeSize;
        }
        // When all 4096 codes are used, a clear code resets the table and the code width, and the
        // decoder resets with it.
        if (nextCode == kMaxCodes) {
            writer.write(clearCode, codeSize);
            table.clear();
            nextCode = endCode + 1;
            codeSize = minCodeSize + 1;
        }
        // The pixel that broke the match starts the next string.
        prefix = pixels[i];
    }
    // The pending string is always written before the end code, so a one-pixel image emits clear,
    // that pixel and end.
    writer.write(prefix, codeSize);
    writer.write(endCode, codeSize);
    return writer.finish();
}

void appendSubBlocks(std::string& out, const std::string& data) {
    // E.g. 600 bytes of codes become blocks of 255, 255 and 90 bytes, each led by its length, and
    // a zero-length block ends the data.
    for (std::size_t at = 0; at < data.size(); at += 255) {
        std::size_t length = std::min<std::size_t>(255, data.size() - at);
        out.push_back(static_cast<char>(length));
        out.append(data, at, length);
    }
    out.push_back('\0');
}

} // namespace

IndexedImage::IndexedImage(int width, int height, std::vector<Rgb> palette)
    : m_width(std::max(1, width)), m_height(std::max(1, height)), m_palette(std::move(palette)),
      m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), 0) {
    // The palette is held to 2..256 entries so indices fit in a byte and the table is never empty;
    // entries added by padding are black.
    m_palette.resize(std::clamp<std::size_t>(m_palette.size(), 2, 256));
}

void IndexedImage::setPixel(int x, int y, std::uint8_t colour) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || colour >= m_palette.size()) {
        return;
    }
    m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
             static_cast<std::size_t>(x)] = colour;
}

void IndexedImage::fillRect(int left, int top, int width, int height, std::uint8_t colour) {
    for (int y = std::max(0, top); y < std::min(m_height, top + height); ++y) {
        for (int x = std::max(0, left); x < std::min(m_width, left + width); ++x) {
            setPixel(x, y, colour);
        }
    }
}

void IndexedImage::drawLine(int x0, int y0, int x1, int y1, std::uint8_t colour) {
    // Bresenham's line with one error term over both axes: each step moves x, y or both, and the
    // loop draws both end points and stops exactly on the far one.
    int dx = std::abs(x1 - x0);
    int dy = -std::abs(y1 - y0);
    int stepX = x0 < x1 ? 1 : -1;
    int stepY = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        setPixel(x0, y0, colour);
        if (x0 == x1 && y0 == y1) {
            return;
        }
        int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x0 += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            y0 += stepY;
        }
    }
}

std::string encodeGif(const IndexedImage& image) {
    int tableBits = colourTableBits(image.palette().size());
    std::string gif = "GIF89a";
    appendWord(gif, image.width());
    appendWord(gif, image.height());
    // Global table present, 8 bits per primary, table size 2^(n+1).
    gif.push_back(static_cast<char>(0x80 | 0x70 | (tableBits - 1)));
    gif.push_back('\0'); // background colour
    gif.push_back('\0'); // no aspect ratio
    for (unsigned i = 0; i < (1u << tableBits); ++i) {
        Rgb colour = i < image.palette().size() ? image.palette()[i] : Rgb{};
        gif.push_back(static_cast<char>(colour.red));
        gif.push_back(static_cast<char>(colour.green));
        gif.push_back(static_cast<char>(colour.blue));
    }
    gif.push_back(',');
    appendWord(gif, 0);
    appendWord(gif, 0);
    appendWord(gif, image.width());
    appendWord(gif, image.height());
    gif.push_back('\0'); // no local table, not interlaced
    // GIF requires a minimum code size of at least 2, even for a two-colour table.
    int minCodeSize = std::max(2, tableBits);
    gif.push_back(static_cast<char>(minCodeSize));
    appendSubBlocks(gif, lzwCompress(image.pixels(), minCodeSize));
    gif.push_back(';');
    return gif;
}
