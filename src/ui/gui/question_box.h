#pragma once

#include <QString>
#include <functional>

class QMessageBox;

// The desktop's standard question box with OK and Cancel, Cancel the default. True only when
// the user chose OK.
bool askOkCancel(const QString& title, const QString& text);

// Test hook: when set, the box does not block; the hook sees it as built and answers whether
// OK was chosen.
void setQuestionBoxHook(std::function<bool(QMessageBox&)> hook);
