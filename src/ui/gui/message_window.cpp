/*
 * Builds a fixed-size modal message dialog whose height grows with the text, places up to three
 * buttons from the right edge leftwards, and records which one ended it. showMessageWindow either
 * runs the dialog with exec or, when a test hook is set, lets the hook pick a button that is then
 * clicked for real. Both paths read the answer that the button's click handler stored.
 */
#include "ui/gui/message_window.h"

#include "ui/message_layout.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

namespace {

constexpr int kWidth = 428;
constexpr int kHeight = 172;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 32;
constexpr int kButtonTop = 92;
constexpr int kFirstButtonRight = 408;
constexpr int kButtonGap = 16;

// A function-local static, created on first use; an empty hook means showMessageWindow blocks.
MessageWindowHook& messageWindowHook() {
    static MessageWindowHook hook;
    return hook;
}

} // namespace

MessageWindow::MessageWindow(const QString& title, const QString& text, const QString& button1,
                             const QString& button2, const QString& button3, bool keepOnTop,
                             QWidget* parent)
    : QDialog(parent) {
    setObjectName("MessageWindow");
    setModal(true);
    // A modal notice of fixed size: a title and a close button, nothing to minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | (keepOnTop ? Qt::WindowStaysOnTopHint : Qt::Widget));
    setWindowTitle(title.isEmpty() ? QStringLiteral("信息框") : title);
    MessageGrowth growth = messageWindowGrowth(text.toStdString());
    setFixedSize(kWidth, kHeight + growth.extraHeight);

    auto* label = new QLabel(text, this);
    label->setObjectName("透明标签_显示文本");
    // The label grows by the same extra height as the window, so a long text stays in view above
    // the buttons.
    label->setGeometry(32, 16, 355, 48 + growth.extraHeight);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);

    int buttonTop = kButtonTop + growth.extraHeight;
    QPushButton* first = addButton("按钮1", 1, kFirstButtonRight,
                                   button1.isEmpty() ? QStringLiteral("取消") : button1, true);
    // Each button's right edge lies 16 pixels left of the previous button's left edge. With
    // 80-pixel buttons, 按钮1 spans 328–408, 按钮2 232–312 and 按钮3 136–216. Hidden buttons keep their
    // place in this chain.
    QPushButton* second =
        addButton("按钮2", 2, first->x() - kButtonGap, button2, !button2.isEmpty());
    addButton("按钮3", 3, second->x() - kButtonGap, button3, !button3.isEmpty());
    // addButton places every button at the design top; this loop moves all three down by the
    // growth.
    for (QPushButton* button : m_buttons) {
        button->move(button->x(), buttonTop);
    }
    // As in every desktop dialog: Enter presses the focused button, which at first is 按钮1,
    // the default and in the confirmations the safe answer; Esc closes with 0.
    first->setDefault(true);
    first->setFocus();

    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        QRect area = screen->availableGeometry();
        // Horizontally the real width is centred; vertically the design height is centred, and the
        // window is then lifted by moveUp.
        move(area.center().x() - width() / 2, area.center().y() - kHeight / 2 - growth.moveUp);
    }
}

// A caption longer than the design width ("XLS表格导出") widens its button to the left, so the
// caption is never cut; the buttons to its left move along.
QPushButton* MessageWindow::addButton(const char* name, int number, int right,
                                      const QString& caption, bool visible) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    int width = std::max(kButtonWidth, button->sizeHint().width());
    button->setGeometry(right - width, kButtonTop, width, kButtonHeight);
    button->setVisible(visible);
    connect(button, &QPushButton::clicked, this, [this, number] {
        m_answer = number;
        accept();
    });
    // Stored at number − 1, so button(number) and the hook find it.
    m_buttons[static_cast<std::size_t>(number - 1)] = button;
    return button;
}

QPushButton* MessageWindow::button(int number) const {
    return number >= 1 && number <= 3 ? m_buttons[static_cast<std::size_t>(number - 1)] : nullptr;
}

int showMessageWindow(const QString& title, const QString& text, const QString& button1,
                      const QString& button2, const QString& button3, bool keepOnTop) {
    MessageWindow window(title, text, button1, button2, button3, keepOnTop);
    if (const MessageWindowHook& hook = messageWindowHook()) {
        int press = hook(window);
        QPushButton* button = window.button(press);
        // isHidden is used rather than isVisible: the window is never shown on this path, so every
        // button is invisible, but only the ones set hidden count as absent.
        if (button != nullptr && !button->isHidden()) {
            button->click();
        } else {
            // reject leaves the answer at 0.
            window.reject();
        }
        return window.answer();
    }
    window.exec();
    return window.answer();
}

void setMessageWindowHook(MessageWindowHook hook) {
    messageWindowHook() = std::move(hook);
}
