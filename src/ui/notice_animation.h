#pragma once

// How a notice comes in: fading in in place, sliding in from the right edge of the work area,
// or growing upwards from its bottom edge. Any other number fades.
enum class NoticeMode { Fade = 0, Slide = 1, Grow = 2 };
NoticeMode noticeModeFrom(int mode);

// The right and bottom edges of the screen's work area (just past its last pixel): the notice
// rests against them, above the taskbar.
struct NoticeArea {
    int right = 0;
    int bottom = 0;
};

struct NoticeFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int opacity = 0; // as applied: 0…255
};

// The notice's animation without a screen: which of its three timers run (in-animation,
// display time, out-animation) and where each tick puts the window. The popup calls the
// tick of whichever timer fired and then runs exactly the timers this says.
class NoticeAnimation {
public:
    // The notice as showNotice leaves it: at its resting place and transparent when fading;
    // just off the right edge or with no height on the bottom edge, already at the target
    // opacity, when sliding or growing. The in-animation timer runs.
    NoticeAnimation(NoticeMode mode, NoticeArea area, int width, int height, int targetOpacity);

    void inTick();
    void displayTick();  // the display time is over
    void closeClicked(); // the user does not want to wait for it
    void outTick();

    bool inRunning() const { return m_inRunning; }
    bool displayRunning() const { return m_displayRunning; }
    bool outRunning() const { return m_outRunning; }
    // The notice is gone: every timer stopped, the window is to be destroyed.
    bool finished() const { return m_finished; }

    NoticeFrame frame() const;
    NoticeMode mode() const { return m_mode; }
    int fade() const { return m_fade; }
    int countdown() const { return m_countdown; }

private:
    void startOut();

    NoticeMode m_mode;
    int m_targetOpacity;
    int m_restingLeft;
    int m_finalTop;
    int m_left;
    int m_top;
    int m_width;
    int m_height;
    int m_opacity = 0;
    int m_fade = 0;
    int m_countdown = 0;
    bool m_inRunning = true;
    bool m_displayRunning = false;
    bool m_outRunning = false;
    bool m_finished = false;
};
