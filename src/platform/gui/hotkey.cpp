/*
 * Grabs one key combination on the X11 root window and reports its presses through activated().
 * registerKey() turns the first key of a QKeySequence into an X keycode and modifier mask, grabs
 * it in all four Caps Lock and Num Lock mixes, and remembers the pair. nativeEventFilter() then
 * matches each incoming xcb key press against that pair. An X error handler installed just for the
 * grab detects a combination another client already holds.
 */
#include "platform/gui/hotkey.h"

#include <QGuiApplication>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <array>
#include <xcb/xcb.h>

namespace {

// Caps Lock and Num Lock must not stop the hot key, so each combination is grabbed with every
// mix of the two.
constexpr std::array<unsigned, 4> kLockVariants = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

struct ModifierMap {
    Qt::KeyboardModifier qt;
    unsigned x11;
};

// Alt is Mod1 and Meta is Mod4 here, so Ctrl+Alt becomes 0x4 | 0x8 = 0x0C.
constexpr ModifierMap kModifiers[] = {{Qt::ControlModifier, ControlMask},
                                      {Qt::ShiftModifier, ShiftMask},
                                      {Qt::AltModifier, Mod1Mask},
                                      {Qt::MetaModifier, Mod4Mask}};

Display* x11Display() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->display() : nullptr;
}

// Global because an X error handler is a plain function and gets no context of its own.
bool g_grabFailed = false;

int recordGrabFailure(Display*, XErrorEvent* error) {
    g_grabFailed = g_grabFailed || error->error_code == BadAccess;
    return 0;
}

unsigned x11Modifiers(Qt::KeyboardModifiers modifiers) {
    unsigned mask = 0;
    for (const ModifierMap& m : kModifiers) {
        if (modifiers.testFlag(m.qt)) {
            mask |= m.x11;
        }
    }
    return mask;
}

unsigned keycodeOf(Display* display, Qt::Key key) {
    QString name = QKeySequence(key).toString(QKeySequence::PortableText);
    KeySym sym = XStringToKeysym(name.toLatin1().constData());
    // Zero means no key: either the name is not a keysym or no key on the keyboard produces it.
    return sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
}

void setGrab(Display* display, unsigned keycode, unsigned modifiers, bool grab) {
    Window root = DefaultRootWindow(display);
    for (unsigned lock : kLockVariants) {
        if (grab) {
            XGrabKey(display, static_cast<int>(keycode), modifiers | lock, root, True,
                     GrabModeAsync, GrabModeAsync);
        } else {
            XUngrabKey(display, static_cast<int>(keycode), modifiers | lock, root);
        }
    }
    // XSync waits for the server's replies, so any BadAccess reaches the error handler before
    // registerKey restores the previous one.
    XSync(display, False);
}

} // namespace

GlobalHotKey::GlobalHotKey(QObject* parent) : QObject(parent) {
    qApp->installNativeEventFilter(this);
}

GlobalHotKey::~GlobalHotKey() {
    unregisterKey();
    qApp->removeNativeEventFilter(this);
}

bool GlobalHotKey::registerKey(const QKeySequence& combination) {
    unregisterKey();
    Display* display = x11Display();
    if (display == nullptr || combination.isEmpty()) {
        return false;
    }
    QKeyCombination first = combination[0];
    unsigned keycode = keycodeOf(display, first.key());
    if (keycode == 0) {
        return false;
    }
    unsigned modifiers = x11Modifiers(first.keyboardModifiers());
    g_grabFailed = false;
    XErrorHandler previous = XSetErrorHandler(recordGrabFailure);
    setGrab(display, keycode, modifiers, true);
    XSetErrorHandler(previous);
    if (g_grabFailed) {
        // Some of the four variants may have succeeded, so all of them are released again.
        setGrab(display, keycode, modifiers, false);
        return false;
    }
    m_keycode = keycode;
    m_modifiers = modifiers;
    return true;
}

void GlobalHotKey::unregisterKey() {
    if (m_keycode == 0) {
        return;
    }
    if (Display* display = x11Display()) {
        setGrab(display, m_keycode, m_modifiers, false);
    }
    m_keycode = 0;
    m_modifiers = 0;
}

bool GlobalHotKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (m_keycode == 0 || eventType != "xcb_generic_event_t") {
        return false;
    }
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client; it is masked off so those presses count
    // too.
    if ((event->response_type & ~0x80) != XCB_KEY_PRESS) {
        return false;
    }
    auto* press = static_cast<xcb_key_press_event_t*>(message);
    unsigned state = press->state & ~(LockMask | Mod2Mask);
    // The lock bits are stripped and only the low eight modifier bits are compared, so
    // mouse-button bits in the state do not stop a match.
    if (press->detail != m_keycode || (state & 0xFF) != m_modifiers) {
        return false;
    }
    emit activated();
    return true;
}
