#include "ui/notice_animation.h"

#include <algorithm>

namespace {

constexpr int kFadeStep = 10;
constexpr int kMoveStep = 5;

} // namespace

NoticeMode noticeModeFrom(int mode) {
    switch (mode) {
    case 1:
        return NoticeMode::Slide;
    case 2:
        return NoticeMode::Grow;
    default:
        // An unknown mode would otherwise never finish coming in and stay invisible for good.
        return NoticeMode::Fade;
    }
}

NoticeAnimation::NoticeAnimation(NoticeMode mode, NoticeArea area, int width, int height,
                                 int targetOpacity)
    : m_mode(mode), m_targetOpacity(targetOpacity), m_restingLeft(area.right - width),
      m_finalTop(area.bottom - height), m_left(m_restingLeft), m_top(m_finalTop), m_width(width),
      m_height(height) {
    if (mode == NoticeMode::Slide) {
        m_left = area.right;
        m_opacity = targetOpacity;
    } else if (mode == NoticeMode::Grow) {
        m_top = area.bottom;
        m_height = 0;
        m_opacity = targetOpacity;
    }
}

void NoticeAnimation::inTick() {
    if (!m_inRunning) {
        return;
    }
    bool arrived = false;
    switch (m_mode) {
    case NoticeMode::Fade:
        m_fade += kFadeStep;
        m_opacity = m_fade;
        arrived = m_fade >= m_targetOpacity;
        break;
    case NoticeMode::Slide:
        m_left -= kMoveStep;
        arrived = m_left < m_restingLeft;
        break;
    case NoticeMode::Grow:
        m_top -= kMoveStep;
        m_height += kMoveStep;
        arrived = m_top < m_finalTop;
        break;
    }
    if (arrived) {
        m_inRunning = false;
        // Closed halfway in: the notice is already on its way out and does not wait again.
        m_displayRunning = !m_outRunning;
    }
}

void NoticeAnimation::displayTick() {
    if (m_displayRunning) {
        startOut();
    }
}

void NoticeAnimation::closeClicked() {
    if (!m_finished) {
        startOut();
    }
}

// The out-animation starts from wherever the notice is, also halfway in: the in-animation
// keeps running alongside then. The display time stops here, or a display time shorter than
// the out-animation would restart it again and again and the notice would never go.
void NoticeAnimation::startOut() {
    switch (m_mode) {
    case NoticeMode::Fade:
        m_countdown = m_fade;
        break;
    case NoticeMode::Slide:
        m_countdown = m_width;
        break;
    case NoticeMode::Grow:
        m_countdown = m_height;
        break;
    }
    m_displayRunning = false;
    m_outRunning = true;
}

void NoticeAnimation::outTick() {
    if (!m_outRunning) {
        return;
    }
    switch (m_mode) {
    case NoticeMode::Fade:
        m_countdown -= kFadeStep;
        m_opacity = m_countdown;
        break;
    case NoticeMode::Slide:
        m_countdown -= kMoveStep;
        m_left += kMoveStep;
        break;
    case NoticeMode::Grow:
        m_countdown -= kMoveStep;
        m_top += kMoveStep;
        m_height -= kMoveStep;
        break;
    }
    if (m_countdown <= 0) {
        m_finished = true;
        m_inRunning = m_displayRunning = m_outRunning = false;
    }
}

NoticeFrame NoticeAnimation::frame() const {
    return {m_left, m_top, m_width, m_height, std::clamp(m_opacity, 0, 255)};
}
