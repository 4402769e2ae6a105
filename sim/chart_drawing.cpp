/*
 * Draws the simulator's chart pictures on a framed canvas with five grid lines, either as candles
 * for a list of bars or as a minute line around the previous close, and returns each as GIF bytes.
 * PriceScale maps prices to pixel rows inside fixed plot margins. Each chart first finds its price
 * range, then draws through IndexedImage and passes the result to encodeGif.
 */
#include "chart_drawing.h"

#include "gif_writer.h"

#include <algorithm>
#include <cmath>

namespace {

enum Colour : std::uint8_t { White, Grid, Red, Green, Blue, Black };

const std::vector<Rgb> kPalette = {
    {255, 255, 255}, {225, 225, 225}, {255, 0, 0}, {0, 128, 0}, {0, 0, 255}, {0, 0, 0},
};

constexpr int kLeft = 40;
constexpr int kTop = 10;
constexpr int kRight = kChartWidth - 10;
constexpr int kBottom = kChartHeight - 20;

// Maps prices onto the plot's rows, highest at the top.
class PriceScale {
public:
    // A flat range would divide by zero in row(), so it is widened by one either side; e.g. low =
    // high = 5 becomes 4..6, which puts 5 on the middle row.
    PriceScale(double low, double high) : m_low(low), m_high(high) {
        if (!(m_high - m_low > 1e-9)) {
            m_low -= 1;
            m_high += 1;
        }
    }
    int row(double price) const {
        // Prices outside the range clamp to the plot's edge: share 0 lands on kBottom and share 1
        // on kTop.
        double share = (price - m_low) / (m_high - m_low);
        return kBottom -
               static_cast<int>(std::lround(std::clamp(share, 0.0, 1.0) * (kBottom - kTop)));
    }

private:
    double m_low;
    double m_high;
};

IndexedImage framedCanvas() {
    IndexedImage image(kChartWidth, kChartHeight, kPalette);
    for (int i = 0; i <= 4; ++i) {
        int y = kTop + (kBottom - kTop) * i / 4;
        image.drawLine(kLeft, y, kRight, y, Grid);
    }
    image.drawLine(kLeft, kTop, kLeft, kBottom, Black);
    image.drawLine(kLeft, kBottom, kRight, kBottom, Black);
    return image;
}

} // namespace

std::string candleChartGif(const std::vector<Bar>& bars) {
    IndexedImage image = framedCanvas();
    if (bars.empty()) {
        return encodeGif(image);
    }
    double low = bars.front().low;
    double high = bars.front().high;
    for (const Bar& bar : bars) {
        low = std::min(low, bar.low);
        high = std::max(high, bar.high);
    }
    PriceScale scale(low, high);
    // Each bar gets an equal slot of at least one pixel; the plot spans 535 - 40 - 2 = 493 pixels,
    // so 20 bars get 24 pixels each.
    int slot = std::max(1, (kRight - kLeft - 2) / static_cast<int>(bars.size()));
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const Bar& bar = bars[i];
        Colour colour = bar.close >= bar.open ? Red : Green;
        int left = kLeft + 2 + static_cast<int>(i) * slot;
        int middle = left + slot / 2;
        image.drawLine(middle, scale.row(bar.high), middle, scale.row(bar.low), colour);
        // Open and close rows are ordered so the body height is positive, and a bar with open
        // equal to close still gets a one-pixel body.
        int top = std::min(scale.row(bar.open), scale.row(bar.close));
        int bottom = std::max(scale.row(bar.open), scale.row(bar.close));
        image.fillRect(left + 1, top, std::max(1, slot - 2), bottom - top + 1, colour);
    }
    return encodeGif(image);
}

std::string minuteChartGif(const std::vector<double>& line, double previousClose) {
    IndexedImage image = framedCanvas();
    // The scale is symmetric about the previous close and reaches at least 1% either side; e.g.
    // close 10 with prices from 9.95 to 10.2 gives reach 0.2 and a range of 9.8 to 10.2.
    double reach = 0.01 * previousClose;
    for (double price : line) {
        reach = std::max(reach, std::fabs(price - previousClose));
    }
    PriceScale scale(previousClose - reach, previousClose + reach);
    int closeRow = scale.row(previousClose);
    for (int x = kLeft; x < kRight; x += 6) {
        image.drawLine(x, closeRow, std::min(kRight, x + 2), closeRow, Black);
    }
    int span = kRight - kLeft;
    // With one point or none the loop below draws nothing; the value 1 only keeps the division
    // defined.
    double last = line.size() > 1 ? static_cast<double>(line.size() - 1) : 1.0;
    for (std::size_t i = 1; i < line.size(); ++i) {
        int x0 = kLeft + static_cast<int>(std::lround(static_cast<double>(i - 1) / last * span));
        int x1 = kLeft + static_cast<int>(std::lround(static_cast<double>(i) / last * span));
        image.drawLine(x0, scale.row(line[i - 1]), x1, scale.row(line[i]), Blue);
    }
    return encodeGif(image);
}
