#pragma once

#include <string_view>

class QLineEdit;

// Every character typed into the box that acceptsTypedChar refuses is dropped before the box
// sees it, and so are the clipboard and select-all shortcuts. Text can still be pasted through
// the box's context menu; it cannot be dropped in or composed with an input method.
// `allowed` must outlive the box (the program's sets are constants).
void filterTypedChars(QLineEdit* box, std::string_view allowed);
