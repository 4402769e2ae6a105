#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// The monitor window's translucency lives in "tmd.ini" in the program folder: the slider
// position as bare decimal digits, nothing else. The slider writes it, the monitor reads it
// beside its window every period, so a change reaches the window within one period.

inline constexpr int kOpacityMinimum = 1;
inline constexpr int kOpacityMaximum = 255;
inline constexpr int kOpacityDesign = 200;
inline constexpr std::chrono::milliseconds kOpacityReadPeriod{500};

std::string opacitySettingPath();

// The position a file holds. A missing file, or one that does not start with a number, gives
// the slider's design position: read as 0 it would make the monitor open invisible. A number
// is held to the slider's range.
int opacityFromFileText(const std::optional<std::string>& text);

// The position "tmd.ini" at `path` holds (see opacityFromFileText).
int loadOpacitySetting(const std::string& path = opacitySettingPath());

// Replaces the file with the position's digits; false when it could not be written.
bool saveOpacitySetting(int position, const std::string& path = opacitySettingPath());
