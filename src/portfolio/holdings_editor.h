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

// A buy price or quantity as the editor takes it: digits with at most one decimal point, and at
// least one digit ("5.12", "1000", "5.", ".5"; not "5.12.5", "." or "1.2.").
bool isPlainNumber(const std::string& text);

inline constexpr const char* kNotANumberText =
    "买入价和数量只能填写数字，最多一个小数点，例如 5.12、1000\r\n\r\n请改正后再试";

// One press of an editor button with the three boxes' texts. Adding checks that every box is
// filled before it looks at the monitor window; adding and modifying refuse a buy price or
// quantity that is not a number (modifying lets an empty box pass, as the design does);
// deleting only looks at the monitor window. Then they act on the current row, if any.
EditOutcome applyHoldingsEdit(HoldingsStore& store, HoldingsEdit edit, const Holding& boxes,
                              bool monitorOpen);
