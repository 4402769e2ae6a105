#pragma once

#include "platform/sound.h"

#include <QObject>
#include <memory>

class QTimer;

// Rings the alarm sound once for a price alert. The audio device is held only while the sound
// plays; a ring asked for while one plays (or while the alarm's loop plays) is not repeated.
class AlertBell : public QObject {
    Q_OBJECT
public:
    explicit AlertBell(QObject* parent);
    ~AlertBell() override;

    void ring();
    bool ringing() const { return m_sound != nullptr; }

private:
    void releaseWhenDone();

    std::unique_ptr<SoundLoop> m_sound;
    QTimer* m_watch = nullptr;
};
