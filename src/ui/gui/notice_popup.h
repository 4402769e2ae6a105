#pragma once

#include "ui/notice_animation.h"

#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTextBrowser;
class QTimer;

// A small borderless notice with rounded corners that comes in at the bottom-right corner of
// the work area, stays for its display time and goes again. Its title and body drag it.
class NoticePopup : public QWidget {
    Q_OBJECT
public:
    NoticePopup(const QString& title, const QString& html, NoticeAnimation animation,
                int displayTime, std::function<void()> onFunctionLink);

    const NoticeAnimation& animation() const { return m_animation; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void step(void (NoticeAnimation::*tick)());
    void applyFrame();
    void runTimers();
    void openLink(const QString& target);

    NoticeAnimation m_animation;
    int m_displayTime;
    std::function<void()> m_onFunctionLink;
    QLabel* m_title = nullptr;
    QPushButton* m_close = nullptr;
    QTextBrowser* m_body = nullptr;
    QTimer* m_inTimer = nullptr;
    QTimer* m_displayTimer = nullptr;
    QTimer* m_outTimer = nullptr;
    NoticeFrame m_applied;
    bool m_placed = false;
    QPoint m_dragOffset;
    bool m_dragging = false;
};

// Shows a notice and returns at once; the popup runs on its own timers and destroys itself.
// The text is notice markup (see markupToHtml). Mode 0 fades in, 1 slides in from the right,
// 2 grows upwards. A link to "function" calls onFunctionLink.
NoticePopup* showNotice(const QString& title, const QString& text, int width = 385,
                        int height = 145, int opacity = 255, int displayTime = 8000, int mode = 0,
                        std::function<void()> onFunctionLink = {});
