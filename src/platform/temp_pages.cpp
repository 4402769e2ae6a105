/*
 * Writes the program's own pages as GBK files in the private folder and reads them back only when
 * the file still holds exactly the bytes this run wrote. A mutex-guarded map keeps those bytes per
 * page name: writeTempPage fills it after a successful atomic write, and readTempPage compares the
 * file against it before decoding it to UTF-8.
 */
#include "platform/temp_pages.h"

#include "platform/charset.h"
#include "platform/files.h"
#include "platform/folders.h"

#include <map>
#include <mutex>

namespace {

// The bytes this run wrote, by page name.
std::mutex g_writtenMutex;
std::map<std::string, std::string> g_written;

} // namespace

std::string tempPagePath(const std::string& fileName) {
    std::string folder = privateFolder();
    return folder.empty() ? std::string() : folder + fileName;
}

bool writeTempPage(const std::string& fileName, std::string_view utf8Html) {
    std::string path = tempPagePath(fileName);
    std::string bytes = utf8ToGbk(utf8Html);
    if (path.empty() || !writeFileAtomic(path, bytes).ok()) {
        return false;
    }
    std::lock_guard lock(g_writtenMutex);
    g_written[fileName] = std::move(bytes);
    return true;
}

std::string readTempPage(const std::string& fileName) {
    std::string path = tempPagePath(fileName);
    std::optional<std::string> bytes = path.empty() ? std::nullopt : readFile(path);
    std::lock_guard lock(g_writtenMutex);
    auto written = g_written.find(fileName);
    // A missing file, a page not written in this run, or any byte that differs all give an empty
    // string.
    if (!bytes || written == g_written.end() || *bytes != written->second) {
        return {};
    }
    return gbkToUtf8(*bytes);
}
