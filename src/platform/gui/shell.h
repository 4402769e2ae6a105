#pragma once

#include <string>
#include <vector>

// Starts the first of the programs that is installed, without waiting for it. False when none
// of them could be started.
bool startFirstAvailableProgram(const std::vector<std::string>& programs);

// Opens an address (web page or local file) with the desktop's default program.
bool openWithDesktop(const std::string& url);
