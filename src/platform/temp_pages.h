#pragma once

#include <string>
#include <string_view>

// The program's own pages (the help page "cs.html", the Windows 7 notice "cs1.html") live as
// GBK files in the user's private folder (privateFolder()), rewritten whenever they are shown so
// they always match this version of the program. A page reads back only as this run wrote it:
// a file someone else put or changed there is never shown.
inline constexpr const char* kHelpPageName = "cs.html";
inline constexpr const char* kWindows7NoticeName = "cs1.html";

std::string tempPagePath(const std::string& fileName);

// Writes the page (given as UTF-8) in GBK. False when it could not be written; the caller
// shows the page anyway from what it has.
bool writeTempPage(const std::string& fileName, std::string_view utf8Html);

// The page as the browser shows it: the file read back and decoded, or nothing when it is
// missing or not what this run wrote.
std::string readTempPage(const std::string& fileName);

inline std::string helpDocumentPath() {
    return tempPagePath(kHelpPageName);
}
