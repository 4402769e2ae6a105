/*
 * Reads and writes the monitor's opacity as the bare decimal text of one small file, falling back
 * to the design value when no number is there and clamping any number to the slider's range.
 */
#include "portfolio/opacity_setting.h"

#include "market/numbers.h"
#include "platform/files.h"
#include "platform/folders.h"

#include <algorithm>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool startsWithNumber(std::string_view text) {
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    return !text.empty() && isDigit(text.front());
}

} // namespace

std::string opacitySettingPath() {
    return programFile("tmd.ini");
}

int opacityFromFileText(const std::optional<std::string>& text) {
    if (!text || !startsWithNumber(*text)) {
        return kOpacityDesign;
    }
    // A value above 255 becomes 255 and one below 1 becomes 1, so a hand-edited file stays within
    // the slider.
    return std::clamp<int>(toInt(*text), kOpacityMinimum, kOpacityMaximum);
}

int loadOpacitySetting(const std::string& path) {
    return opacityFromFileText(readFile(path));
}

bool saveOpacitySetting(int position, const std::string& path) {
    return writeFileAtomic(path, std::to_string(position)).ok();
}
