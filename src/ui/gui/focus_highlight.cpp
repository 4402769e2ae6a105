/*
 * Attaches a filter object to an entry box that recolours the box's caption and toggles its
 * underline on focus changes.
 */
#include "ui/gui/focus_highlight.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>

namespace {

class FocusHighlight : public QObject {
public:
    // Parented to the box, so the filter is deleted together with it. The initial show(false)
    // starts in the unfocused look.
    FocusHighlight(QWidget* box, QLabel* caption, QWidget* underline)
        : QObject(box), m_caption(caption), m_underline(underline) {
        show(false);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            show(event->type() == QEvent::FocusIn);
        }
        // The event is not consumed, so the box still gets its focus events.
        return QObject::eventFilter(watched, event);
    }

private:
    void show(bool focused) {
        if (m_caption) {
            m_caption->setStyleSheet(focused ? QStringLiteral("color: #0088FF;")
                                             : QStringLiteral("color: #000000;"));
        }
        if (m_underline) {
            m_underline->setVisible(focused);
        }
    }

    // A QPointer becomes null if its caption or underline is deleted first, and show() then skips
    // it.
    QPointer<QLabel> m_caption;
    QPointer<QWidget> m_underline;
};

} // namespace

void highlightWhileFocused(QWidget* box, QLabel* caption, QWidget* underline) {
    box->installEventFilter(new FocusHighlight(box, caption, underline));
}
