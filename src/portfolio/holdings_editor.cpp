#include "portfolio/holdings_editor.h"

namespace {

// While the monitor window runs it reads the list on every refresh, so the list stays as it is.
const char* monitorRefusal(HoldingsEdit edit) {
    switch (edit) {
    case HoldingsEdit::Add:
        return "监控已运行，无法添加，请先关闭监控小窗口后再添加。";
    case HoldingsEdit::Modify:
        return "监控已运行，无法修改，请先关闭监控小窗口后再修改。";
    case HoldingsEdit::Delete:
        return "监控已运行，无法删除，请先关闭监控小窗口后再删除。";
    }
    return "";
}

bool anyEmpty(const Holding& boxes) {
    return boxes.code.empty() || boxes.buyPrice.empty() || boxes.quantity.empty();
}

// A number the monitor can compute with; an empty box is left to the rule of the button.
bool numberOrEmpty(const std::string& text) {
    return text.empty() || isPlainNumber(text);
}

bool numbersValid(HoldingsEdit edit, const Holding& boxes) {
    return edit == HoldingsEdit::Delete ||
           (numberOrEmpty(boxes.buyPrice) && numberOrEmpty(boxes.quantity));
}

} // namespace

bool isPlainNumber(const std::string& text) {
    bool digit = false;
    int points = 0;
    for (char c : text) {
        if (c == '.') {
            ++points;
        } else if (c >= '0' && c <= '9') {
            digit = true;
        } else {
            return false;
        }
    }
    return digit && points <= 1;
}

EditOutcome applyHoldingsEdit(HoldingsStore& store, HoldingsEdit edit, const Holding& boxes,
                              bool monitorOpen) {
    if (edit == HoldingsEdit::Add && anyEmpty(boxes)) {
        return {false, EditorMessage{"代码、买入价、数量 三个框都要输入完整哦", "确定"}};
    }
    if (!numbersValid(edit, boxes)) {
        return {false, EditorMessage{kNotANumberText, "确定"}};
    }
    if (monitorOpen) {
        return {false, EditorMessage{monitorRefusal(edit), ""}};
    }
    switch (edit) {
    case HoldingsEdit::Add:
        store.add(boxes);
        return {true, std::nullopt};
    case HoldingsEdit::Modify:
        return {store.modifyCurrent(boxes), std::nullopt};
    case HoldingsEdit::Delete:
        return {store.removeCurrent(), std::nullopt};
    }
    return {};
}
