#include "platform/temp_pages.h"

#include "platform/charset.h"
#include "platform/files.h"
#include "platform/folders.h"

std::string tempPagePath(const std::string& fileName) {
    return tempFolder() + fileName;
}

bool writeTempPage(const std::string& fileName, std::string_view utf8Html) {
    return writeFileAtomic(tempPagePath(fileName), utf8ToGbk(utf8Html)).ok();
}

std::string readTempPage(const std::string& fileName) {
    return gbkToUtf8(readFile(tempPagePath(fileName)).value_or(std::string()));
}
