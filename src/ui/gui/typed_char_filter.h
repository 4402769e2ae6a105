#pragma once

#include <string_view>

class QLineEdit;

// What the clipboard and select-all shortcuts do in a filtered box.
enum class ClipboardUse {
    // Dropped like any other control character; text can still be pasted whole through the
    // box's context menu.
    Refused,
    // Select all, copy and cut work as in any box; a paste, by shortcut or context menu,
    // inserts only the characters of the clipboard text that the box takes.
    Filtered,
};

// Every character typed into the box that acceptsTypedChar refuses is dropped before the box
// sees it. Text cannot be dropped in or composed with an input method. `allowed` must outlive
// the box (the program's sets are constants).
void filterTypedChars(QLineEdit* box, std::string_view allowed,
                      ClipboardUse clipboard = ClipboardUse::Refused);
