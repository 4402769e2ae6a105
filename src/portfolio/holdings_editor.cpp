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

} // namespace

EditOutcome applyHoldingsEdit(HoldingsStore& store, HoldingsEdit edit, const Holding& boxes,
                              bool monitorOpen) {
    if (edit == HoldingsEdit::Add && anyEmpty(boxes)) {
        return {false, EditorMessage{"代码、买入价、数量 三个框都要输入完整哦", "确定"}};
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
