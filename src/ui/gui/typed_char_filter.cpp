#include "ui/gui/typed_char_filter.h"

#include "ui/char_filter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <optional>

namespace {

// The character a key press types, as a terminal or a classic edit control sees it: a letter
// with Ctrl held types its control character (Ctrl+C is 3, Ctrl+V is 22).
std::optional<char32_t> typedChar(const QKeyEvent& event) {
    bool ctrl = event.modifiers().testFlag(Qt::ControlModifier) &&
                !event.modifiers().testFlag(Qt::AltModifier);
    if (ctrl && event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z) {
        return static_cast<char32_t>(event.key() - Qt::Key_A + 1);
    }
    if (event.key() == Qt::Key_Backspace) {
        return kBackspace;
    }
    QList<uint> chars = event.text().toUcs4();
    if (chars.isEmpty()) {
        return std::nullopt;
    }
    return static_cast<char32_t>(chars.front());
}

bool isClipboardShortcut(const QKeyEvent& event) {
    for (QKeySequence::StandardKey key :
         {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::SelectAll}) {
        if (event.matches(key)) {
            return true;
        }
    }
    return false;
}

class TypedCharFilter : public QObject {
public:
    TypedCharFilter(QLineEdit* box, std::string_view allowed) : QObject(box), m_allowed(allowed) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return QObject::eventFilter(watched, event);
        }
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // Moving the focus and deleting forwards are not typing, whatever text the platform
        // attaches to them (X11 gives Delete the character 127).
        if (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab ||
            key.key() == Qt::Key_Delete) {
            return false;
        }
        if (isClipboardShortcut(key)) {
            return true;
        }
        std::optional<char32_t> typed = typedChar(key);
        return typed && !acceptsTypedChar(m_allowed, *typed);
    }

private:
    std::string_view m_allowed;
};

} // namespace

void filterTypedChars(QLineEdit* box, std::string_view allowed) {
    box->installEventFilter(new TypedCharFilter(box, allowed));
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    box->setAcceptDrops(false);
}
