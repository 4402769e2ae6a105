/*
 * Rings the alarm sound once, then polls every 250 ms and drops the sound handle when
 * soundLoopPlaying reports false, which frees the device; ring does nothing while a handle is
 * held.
 */
#include "tools/gui/alert_bell.h"

#include "tools/alarm.h"

#include <QTimer>

namespace {

constexpr int kWatchMs = 250;

} // namespace

AlertBell::AlertBell(QObject* parent) : QObject(parent) {
    m_watch = new QTimer(this);
    connect(m_watch, &QTimer::timeout, this, &AlertBell::releaseWhenDone);
}

AlertBell::~AlertBell() = default;

void AlertBell::ring() {
    if (m_sound) {
        return;
    }
    m_sound = startSoundLoop(alarmSoundPath(), 1).loop;
    if (m_sound) {
        m_watch->start(kWatchMs);
    }
}

void AlertBell::releaseWhenDone() {
    if (!soundLoopPlaying()) {
        m_watch->stop();
        m_sound.reset();
    }
}
