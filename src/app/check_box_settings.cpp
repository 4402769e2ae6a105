/*
 * Finds and reads the INI file of check-box settings and interprets one value from its "选择框"
 * section. Finding the default path also creates the "data" folder.
 */
#include "app/check_box_settings.h"

#include "app/ini_file.h"
#include "platform/files.h"
#include "platform/folders.h"

#include <filesystem>

std::string defaultCheckBoxSettingsPath() {
    std::string folder = programFile("data");
    std::error_code ec;
    // Errors go into ec and are ignored, so the path is returned whether or not the folder exists.
    std::filesystem::create_directories(folder, ec);
    return folder + "/setsoft.ini";
}

std::optional<bool> checkBoxSetting(const IniFile& ini, std::string_view boxName) {
    std::string value = ini.value("选择框", boxName).value_or(std::string());
    if (value.empty()) {
        return std::nullopt;
    }
    return value != "假";
}

IniFile readCheckBoxSettings(const std::string& path) {
    return IniFile::parse(readFile(path).value_or(std::string()));
}
