/*
 * Saves the translucency slider's position off the window thread. Each valueChanged marks a
 * position as due and writes it at once, unless the slider is being dragged; during a drag a
 * single-shot timer or the release writes it. writeDuePosition runs one job at a time and, when
 * that job ends, calls itself so that a position changed meanwhile is written too.
 */
#include "portfolio/gui/opacity_saver.h"

#include "portfolio/opacity_setting.h"

#include <QSlider>
#include <QTimer>

namespace {

constexpr int kDragWriteMs = 200;

} // namespace

OpacitySaver::OpacitySaver(QSlider* slider, QObject* parent)
    : QObject(parent), m_slider(slider), m_dragPause(new QTimer(this)) {
    m_dragPause->setSingleShot(true);
    m_dragPause->setInterval(kDragWriteMs);
    connect(m_dragPause, &QTimer::timeout, this, &OpacitySaver::writeDuePosition);
    connect(m_slider, &QSlider::valueChanged, this, &OpacitySaver::positionChanged);
    connect(m_slider, &QSlider::sliderReleased, this, &OpacitySaver::writeDuePosition);
}

void OpacitySaver::positionChanged() {
    m_due = true;
    if (!m_slider->isSliderDown()) {
        writeDuePosition();
    } else if (!m_dragPause->isActive()) {
        m_dragPause->start();
    }
}

// A position that changes while its write runs is written when that write ends.
void OpacitySaver::writeDuePosition() {
    if (!m_due || m_writing) {
        return;
    }
    m_due = false;
    m_writing =
        m_jobs.run<bool>([position = m_slider->value(), path = opacitySettingPath()](
                             std::stop_token) { return saveOpacitySetting(position, path); },
                         [this](bool) {
                             m_writing = false;
                             writeDuePosition();
                         });
}
