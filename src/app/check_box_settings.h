#pragma once

#include <optional>
#include <string>
#include <string_view>

class IniFile;

// The file the program reads its check boxes from when it is given none: "data/setsoft.ini"
// under the program folder. Creates the "data" folder (the profile functions expect it).
std::string defaultCheckBoxSettingsPath();

// What the settings file says of one check box: "假" unchecks, any other non-empty value checks,
// an empty or missing value leaves the box as designed (nothing).
std::optional<bool> checkBoxSetting(const IniFile& ini, std::string_view boxName);

// The settings file of the check boxes, read whole; an empty IniFile when it is missing.
IniFile readCheckBoxSettings(const std::string& path);
