/*
 * Parses any bytes as an INI file, then reads four check-box settings and looks up an empty
 * section and key.
 */
#include "app/check_box_settings.h"
#include "app/ini_file.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    IniFile ini = IniFile::parse(fuzzText(data, size));
    for (const char* box : {"选择框A", "选择框B", "选择框E", "选择框A1"}) {
        checkBoxSetting(ini, box);
    }
    ini.value("", "");
    return 0;
}
