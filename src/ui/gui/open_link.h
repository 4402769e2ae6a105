#pragma once

#include <string>

// Opens a web address with the desktop's browser. Where there is none the user is told so, with
// the address to copy, rather than a click that does nothing.
void openLink(const std::string& url);
