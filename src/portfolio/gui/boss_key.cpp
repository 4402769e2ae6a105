/*
 * Connects the hot-key box to a GlobalHotKey: each new combination in the box is registered. When
 * the key fires, the main window is hidden through the callback and the monitor window is parked.
 */
#include "portfolio/gui/boss_key.h"

#include "platform/gui/hotkey.h"
#include "portfolio/monitor_registry.h"

#include <QKeySequenceEdit>

BossKey::BossKey(QKeySequenceEdit* box, std::function<void()> hideMainWindow, QObject* parent)
    : QObject(parent), m_box(box), m_hotKey(new GlobalHotKey(this)),
      m_hideMainWindow(std::move(hideMainWindow)) {
    connect(m_hotKey, &GlobalHotKey::activated, this, &BossKey::onBossKey);
    connect(m_box, &QKeySequenceEdit::keySequenceChanged, this, &BossKey::registerBossKey);
}

bool BossKey::registerBossKey() {
    return m_hotKey->registerKey(m_box->keySequence());
}

void BossKey::onBossKey() {
    // The callback may be empty; the monitor window is parked either way.
    if (m_hideMainWindow) {
        m_hideMainWindow();
    }
    parkMonitorWindow();
}
