#include "ui/gui/typed_char_filter.h"

#include "ui/char_filter.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <memory>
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

// Moving the focus, deleting forwards and confirming are not typing, whatever text the
// platform attaches to them (X11 gives Delete the character 127 and Return a line break).
bool isEditingKey(const QKeyEvent& event) {
    for (int key : {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Delete, Qt::Key_Return, Qt::Key_Enter}) {
        if (event.key() == key) {
            return true;
        }
    }
    return false;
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

// The context menu's paste item. Qt names it only by its caption, translated like the
// menu, followed by a tab and its shortcut.
QAction* pasteAction(const QMenu& menu) {
    const QString caption = QLineEdit::tr("&Paste");
    for (QAction* action : menu.actions()) {
        if (action->text().section(QLatin1Char('\t'), 0, 0) == caption) {
            return action;
        }
    }
    return nullptr;
}

class TypedCharFilter : public QObject {
public:
    TypedCharFilter(QLineEdit* box, std::string_view allowed, ClipboardUse clipboard)
        : QObject(box), m_box(box), m_allowed(allowed), m_clipboard(clipboard) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (m_clipboard == ClipboardUse::Filtered && event->type() == QEvent::ContextMenu) {
            showMenuWithFilteredPaste(static_cast<const QContextMenuEvent&>(*event));
            return true;
        }
        if (event->type() != QEvent::KeyPress) {
            return QObject::eventFilter(watched, event);
        }
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (isEditingKey(key)) {
            return false;
        }
        if (isClipboardShortcut(key)) {
            return m_clipboard == ClipboardUse::Refused || pasteFiltered(key);
        }
        std::optional<char32_t> typed = typedChar(key);
        return typed && !acceptsTypedChar(m_allowed, *typed);
    }

private:
    // True when the key was the paste and has been handled here.
    bool pasteFiltered(const QKeyEvent& key) {
        if (!key.matches(QKeySequence::Paste)) {
            return false;
        }
        pasteAllowedChars();
        return true;
    }

    void pasteAllowedChars() {
        if (m_box->isReadOnly()) {
            return;
        }
        std::u32string pasted = QGuiApplication::clipboard()->text().toStdU32String();
        m_box->insert(QString::fromStdU32String(keepAllowedChars(m_allowed, pasted)));
    }

    void showMenuWithFilteredPaste(const QContextMenuEvent& event) {
        std::unique_ptr<QMenu> menu(m_box->createStandardContextMenu());
        if (QAction* paste = pasteAction(*menu)) {
            paste->disconnect(m_box);
            connect(paste, &QAction::triggered, this, &TypedCharFilter::pasteAllowedChars);
        }
        menu->exec(event.globalPos());
    }

    QLineEdit* m_box;
    std::string_view m_allowed;
    ClipboardUse m_clipboard;
};

} // namespace

void filterTypedChars(QLineEdit* box, std::string_view allowed, ClipboardUse clipboard) {
    box->installEventFilter(new TypedCharFilter(box, allowed, clipboard));
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    box->setAcceptDrops(false);
}
