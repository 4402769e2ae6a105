#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

class QLabel;
class QPushButton;

// The program's own modal message box: a text that grows the window when it is long, and up
// to three buttons standing right to left (按钮1 rightmost). Pressing 按钮N ends it with N.
class MessageWindow : public QDialog {
    Q_OBJECT
public:
    MessageWindow(const QString& title, const QString& text, const QString& button1,
                  const QString& button2, const QString& button3, bool keepOnTop,
                  QWidget* parent = nullptr);

    // 1, 2 or 3 for the button pressed, 0 when closed any other way.
    int answer() const { return m_answer; }

    // 按钮1, 按钮2 or 按钮3; nothing for any other number.
    QPushButton* button(int number) const;

private:
    QPushButton* addButton(const char* name, int number, int right, const QString& caption,
                           bool visible);

    int m_answer = 0;
    std::array<QPushButton*, 3> m_buttons{};
};

// Opens a MessageWindow modally and returns its answer. Empty title and first caption keep
// the design texts "信息框" and "取消"; empty second and third captions keep those buttons hidden.
int showMessageWindow(const QString& title, const QString& text, const QString& button1 = {},
                      const QString& button2 = {}, const QString& button3 = {},
                      bool keepOnTop = false);

// Test hook: when set, showMessageWindow does not block. The hook sees the window as built,
// and returns the button to press (1, 2 or 3; anything else closes it without a button);
// the press then happens through the real button.
using MessageWindowHook = std::function<int(MessageWindow&)>;
void setMessageWindowHook(MessageWindowHook hook);
