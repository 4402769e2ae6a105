#pragma once

#include <string>
#include <string_view>

// The help page lives as a GB2312 file "cs.html" in the temporary-files folder, rewritten at
// every start so it always matches this version of the program.
std::string helpDocumentPath();

// Writes the page (given as UTF-8) in GBK. False when it could not be written; the caller
// shows the page anyway from what it has.
bool writeHelpDocument(std::string_view utf8Html);

// The page as the browser shows it: the file read back and decoded, or nothing.
std::string readHelpDocument();
