#pragma once

#include <functional>
#include <string>
#include <vector>

// Starts the first of the programs that is installed, without waiting for it. False when none
// of them could be started.
bool startFirstAvailableProgram(const std::vector<std::string>& programs);

// Opens an address (web page or local file) with the desktop's default program, without
// waiting for it. `unavailable` runs later on this thread when nothing could open it: no opener
// installed, or the opener found no program for the address.
void openWithDesktop(const std::string& url, std::function<void()> unavailable);
