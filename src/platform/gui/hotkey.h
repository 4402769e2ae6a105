#pragma once

#include <QAbstractNativeEventFilter>
#include <QKeySequence>
#include <QObject>

// One system-wide hot key: a grab of the key combination on the X11 root window, so it fires
// whichever program has the focus. Where there is no X11 (Wayland, offscreen) nothing can be
// registered and `registerKey` says so.
class GlobalHotKey : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit GlobalHotKey(QObject* parent = nullptr);
    ~GlobalHotKey() override;

    // Releases the previous combination, then grabs `combination` (its first key only).
    // False when it cannot be grabbed: no X11, an unknown key, or another program holds it.
    bool registerKey(const QKeySequence& combination);
    void unregisterKey();
    bool isRegistered() const { return m_keycode != 0; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void activated();

private:
    unsigned m_keycode = 0;
    unsigned m_modifiers = 0;
};
