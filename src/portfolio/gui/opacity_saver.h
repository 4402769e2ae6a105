#pragma once

#include "platform/gui/background_jobs.h"

#include <QObject>

class QSlider;
class QTimer;

// Writes the translucency slider's position to "tmd.ini" beside the window thread: at once for
// a step of the keyboard or a click, on release after a drag, and during a drag at most every
// 200 ms, so a drag is not a disk write per pixel. One write at a time; the last position the
// slider showed is the one the file ends with.
class OpacitySaver : public QObject {
    Q_OBJECT
public:
    OpacitySaver(QSlider* slider, QObject* parent);

    // True while a position waits for its write or a write runs.
    bool busy() const { return m_due || m_writing; }

private:
    void positionChanged();
    void writeDuePosition();

    QSlider* m_slider;
    QTimer* m_dragPause;
    BackgroundJobs m_jobs;
    bool m_due = false;
    bool m_writing = false;
};
