/*
 * Builds the OK/Cancel question box, then either passes it to a process-wide hook or runs it
 * modally.
 */
#include "ui/gui/question_box.h"

#include <QMessageBox>

namespace {

std::function<bool(QMessageBox&)>& questionBoxHook() {
    static std::function<bool(QMessageBox&)> hook;
    return hook;
}

} // namespace

bool askOkCancel(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    // When a hook is set, it answers for the user, so exec never runs and nothing blocks.
    if (const auto& hook = questionBoxHook()) {
        return hook(box);
    }
    return box.exec() == QMessageBox::Ok;
}

void setQuestionBoxHook(std::function<bool(QMessageBox&)> hook) {
    questionBoxHook() = std::move(hook);
}
