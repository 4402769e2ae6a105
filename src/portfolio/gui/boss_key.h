#pragma once

#include <QObject>
#include <functional>

class GlobalHotKey;
class QKeySequenceEdit;

// The boss key: a system-wide combination, the one shown in the hot-key box, that sends the
// main window to the tray and parks the monitor window at the right screen edge, where the
// edge rules hide it.
class BossKey : public QObject {
    Q_OBJECT
public:
    // Every change of the box's combination is registered anew.
    BossKey(QKeySequenceEdit* box, std::function<void()> hideMainWindow, QObject* parent = nullptr);

    // Releases the previous combination and grabs the box's current one. False when it cannot
    // be grabbed (another program holds it, or there is no X11); the key then simply does not
    // fire, as the user is not told.
    bool registerBossKey();
    void onBossKey();

private:
    QKeySequenceEdit* m_box;
    GlobalHotKey* m_hotKey;
    std::function<void()> m_hideMainWindow;
};
