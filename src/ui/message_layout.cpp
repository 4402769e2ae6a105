/*
 * Works out how much taller the message window must be for a text by measuring the text in GBK
 * bytes, the unit its fixed line widths are counted in.
 */
#include "ui/message_layout.h"

#include "platform/ascii_text.h"
#include "platform/charset.h"

#include <string>
#include <vector>

namespace {

constexpr int kLineBytes = 44;
constexpr int kOneLineCapacity = 132;
constexpr int kLineHeight = 16;
constexpr int kDesignLines = 3;

int extraHeightFor(const std::string& gbk) {
    std::vector<std::string_view> lines = splitText(gbk, "\r\n");
    int n = static_cast<int>(gbk.size());
    if (lines.size() == 1) {
        // A single line only wraps past 132 bytes. For example, 200 bytes gives (68/44+1)*16 = 32
        // pixels.
        return n <= kOneLineCapacity ? 0 : ((n - kOneLineCapacity) / kLineBytes + 1) * kLineHeight;
    }
    int longLines = 0;
    for (std::string_view line : lines) {
        longLines += static_cast<int>(line.size()) > kLineBytes ? 1 : 0;
    }
    // Each line beyond three adds one line height, and each line over 44 bytes adds one more for
    // its wrap. Three short lines give 0; fewer give a negative value.
    return (static_cast<int>(lines.size()) - kDesignLines + longLines) * kLineHeight;
}

} // namespace

MessageGrowth messageWindowGrowth(std::string_view utf8Text) {
    int extra = extraHeightFor(utf8ToGbk(utf8Text));
    // No growth or negative growth leaves the window at its designed size.
    if (extra <= 0) {
        return {};
    }
    // Half of the growth goes upwards, so the window stays centred where it was.
    return {extra, extra / 2};
}
