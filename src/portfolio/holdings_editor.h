#pragma once

#include "portfolio/holdings_store.h"

#include <optional>
#include <string>

// The three buttons of the holdings editor.
enum class HoldingsEdit { Add, Modify, Delete };

// A refusal the editor shows in the message window, always titled "提示". An empty button
// caption leaves the window's own "取消".
struct EditorMessage {
    std::string text;
    std::string button;
};

struct EditOutcome {
    bool changed = false;
    std::optional<EditorMessage> message;
};

// One press of an editor button with the three boxes' texts. Adding checks that every box is
// filled before it looks at the monitor window; modifying and deleting only look at the
// monitor window and then act on the current row, if there is one.
EditOutcome applyHoldingsEdit(HoldingsStore& store, HoldingsEdit edit, const Holding& boxes,
                              bool monitorOpen);
