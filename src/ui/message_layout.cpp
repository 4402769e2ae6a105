#include "ui/message_layout.h"

#include "platform/charset.h"

#include <string>
#include <vector>

namespace {

constexpr int kLineBytes = 44;
constexpr int kOneLineCapacity = 132;
constexpr int kLineHeight = 16;
constexpr int kDesignLines = 3;

std::vector<std::string> splitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t pos = text.find("\r\n"); pos != std::string::npos;
         pos = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, pos - start));
        start = pos + 2;
    }
    lines.push_back(text.substr(start));
    return lines;
}

int extraHeightFor(const std::string& gbk) {
    std::vector<std::string> lines = splitCrLf(gbk);
    int n = static_cast<int>(gbk.size());
    if (lines.size() == 1) {
        return n <= kOneLineCapacity ? 0 : ((n - kOneLineCapacity) / kLineBytes + 1) * kLineHeight;
    }
    int longLines = 0;
    for (const std::string& line : lines) {
        longLines += static_cast<int>(line.size()) > kLineBytes ? 1 : 0;
    }
    return (static_cast<int>(lines.size()) - kDesignLines + longLines) * kLineHeight;
}

} // namespace

MessageGrowth messageWindowGrowth(std::string_view utf8Text) {
    int extra = extraHeightFor(utf8ToGbk(utf8Text));
    if (extra <= 0) {
        return {};
    }
    return {extra, extra / 2};
}
