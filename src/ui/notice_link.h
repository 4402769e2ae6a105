#pragma once

#include <string_view>

// A notice's link target "function", in any mix of cases, calls the notice's own callback;
// any other target is opened in the browser.
bool isFunctionLink(std::string_view target);
