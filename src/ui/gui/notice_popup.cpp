/*
 * Shows a frameless, always-on-top notice whose place, size and opacity come from a
 * NoticeAnimation. Three timers (in, display and out) each call one animation step through step().
 * step() then applies the new frame and lets runTimers start or stop the timers to match the
 * animation's phase, or closes the window once the animation has finished. Links in the body go to
 * a callback or to the system opener, and the title and body drag the notice.
 */
#include "ui/gui/notice_popup.h"

#include "ui/gui/design.h"
#include "ui/gui/open_link.h"
#include "ui/markup.h"
#include "ui/notice_link.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <algorithm>

namespace {

constexpr int kCorner = 15;
constexpr int kCloseSize = 20;
constexpr int kCloseMargin = 8;
constexpr int kTitleHeight = 30;
constexpr int kAnimationInterval = 1;

QTimer* addTimer(QObject* parent, const char* name, int interval) {
    auto* timer = new QTimer(parent);
    timer->setObjectName(QString::fromUtf8(name));
    timer->setInterval(interval);
    return timer;
}

// Gives the right and bottom edges of the primary screen's free area, from which the animation
// places the notice; without a screen, an 800 × 600 area is assumed.
NoticeArea workArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    return {area.x() + area.width(), area.y() + area.height()};
}

} // namespace

NoticePopup::NoticePopup(const QString& title, const QString& html, NoticeAnimation animation,
                         int displayTime, std::function<void()> onFunctionLink)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_animation(animation), m_displayTime(std::max(0, displayTime)),
      m_onFunctionLink(std::move(onFunctionLink)) {
    setObjectName("NoticePopup");
    // The notice appears without taking the focus from the window in use, and closing it deletes
    // it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setAccessibleName(title);

    auto* icon = addControl<QLabel>(this, "图片框1", QRect(10, 7, 16, 16));
    icon->setPixmap(QIcon(QStringLiteral(":/icon.svg")).pixmap(16, 16));
    // The title's width, the close button's x and the body's geometry are set in resizeEvent, once
    // the size is known.
    m_title = addControl<QLabel>(this, "透明标签1", QRect(32, 5, 0, 20), title);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_close = addControl<QPushButton>(this, "图形按钮1", QRect(0, 5, kCloseSize, kCloseSize),
                                      QStringLiteral("×"));
    m_close->setFlat(true);
    m_close->setAccessibleName(QStringLiteral("关闭"));
    m_close->setFocusPolicy(Qt::NoFocus);
    m_body = addControl<QTextBrowser>(this, "简单超文本框1", QRect());
    m_body->setFrameShape(QFrame::NoFrame);
    m_body->setContextMenuPolicy(Qt::NoContextMenu);
    // Links are not followed inside the box; anchorClicked hands them to openLink.
    m_body->setOpenLinks(false);
    m_body->setStyleSheet(QStringLiteral("background: transparent;"));
    m_body->setHtml(html);
    m_body->setAccessibleName(title);

    m_inTimer = addTimer(this, "时钟2", kAnimationInterval);
    m_displayTimer = addTimer(this, "时钟1", m_displayTime);
    m_outTimer = addTimer(this, "时钟3", kAnimationInterval);
    connect(m_inTimer, &QTimer::timeout, this, [this] { step(&NoticeAnimation::inTick); });
    connect(m_displayTimer, &QTimer::timeout, this,
            [this] { step(&NoticeAnimation::displayTick); });
    connect(m_outTimer, &QTimer::timeout, this, [this] { step(&NoticeAnimation::outTick); });
    connect(m_close, &QPushButton::clicked, this, [this] { step(&NoticeAnimation::closeClicked); });
    connect(m_body, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { openLink(url.toString()); });

    m_title->installEventFilter(this);
    // A text browser's mouse events arrive at its viewport, so the filter sits there.
    m_body->viewport()->installEventFilter(this);
    // applyFrame places the first frame before the window is shown, and runTimers starts the timer
    // of the first phase.
    applyFrame();
    runTimers();
}

void NoticePopup::step(void (NoticeAnimation::*tick)()) {
    (m_animation.*tick)();
    if (m_animation.finished()) {
        // runTimers stops the timers the finished animation no longer runs before close deletes
        // the popup.
        runTimers();
        close();
        return;
    }
    applyFrame();
    runTimers();
}

// The first frame places the notice; later ones move it by what the animation moved, so a
// notice the user dragged away animates where it now is.
void NoticePopup::applyFrame() {
    NoticeFrame frame = m_animation.frame();
    QRect now = geometry();
    if (m_placed) {
        // Example: a first frame at (700, 500) followed by one at (700, 490) moves the window up
        // by 10 from wherever it now stands.
        now.translate(frame.left - m_applied.left, frame.top - m_applied.top);
    } else {
        now.moveTo(frame.left, frame.top);
        m_placed = true;
    }
    // A window cannot be less than a pixel high; the grow mode starts from nothing.
    setGeometry(now.x(), now.y(), std::max(1, frame.width), std::max(1, frame.height));
    // Opacity runs from 0 to 255: 255 is opaque and 128 about half.
    setWindowOpacity(frame.opacity / 255.0);
    m_applied = frame;
}

// The timers follow the animation: a timer that should run and does keeps its phase, so the
// display time is measured from the end of the in-animation.
void NoticePopup::runTimers() {
    const std::pair<QTimer*, bool> timers[] = {{m_inTimer, m_animation.inRunning()},
                                               {m_displayTimer, m_animation.displayRunning()},
                                               {m_outTimer, m_animation.outRunning()}};
    for (auto [timer, running] : timers) {
        if (running && !timer->isActive()) {
            timer->start();
        } else if (!running) {
            timer->stop();
        }
    }
}

// Function links go only to the callback. Any other target goes to the global openLink, written
// with :: because this member of the same name would otherwise be called again.
void NoticePopup::openLink(const QString& target) {
    if (isFunctionLink(target.toStdString())) {
        if (m_onFunctionLink) {
            m_onFunctionLink();
        }
        return;
    }
    ::openLink(target.toStdString());
}

void NoticePopup::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The mask is rebuilt at each resize because the animation changes the size.
    setMask(roundedRegion(size(), kCorner, kCorner));
    // At width 300, the close button sits at x 272, the title is 236 wide and the body 276. The
    // max(0) guards keep tiny early frames from producing negative sizes.
    m_close->move(width() - m_close->width() - kCloseMargin, m_close->y());
    m_title->resize(std::max(0, m_close->x() - m_title->x() - 4), m_title->height());
    m_body->setGeometry(12, kTitleHeight, std::max(0, width() - 24),
                        std::max(0, height() - kTitleHeight - 8));
}

void NoticePopup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x00, 0x88, 0xFF));
    painter.setBrush(QColor(0xF7, 0xFB, 0xFF));
    // The half-pixel inset keeps the antialiased one-pixel border inside the window.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCorner / 2.0,
                            kCorner / 2.0);
    painter.drawLine(10, kTitleHeight - 2, width() - 10, kTitleHeight - 2);
}

// The title and the body (outside its links) drag the notice. The window manager moves it
// where it can; elsewhere the notice follows the mouse itself.
bool NoticePopup::eventFilter(QObject* watched, QEvent* event) {
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (mouse == nullptr) {
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        bool onLink = watched == m_body->viewport() &&
                      !m_body->anchorAt(mouse->position().toPoint()).isEmpty();
        if (onLink) {
            // Not consumed, so the browser handles the press and emits anchorClicked.
            return false;
        }
        if (windowHandle() != nullptr && windowHandle()->startSystemMove()) {
            return true;
        }
        // A press at (500, 400) with the window at (450, 380) stores (50, 20); a move to (600,
        // 450) then places the window at (550, 430).
        m_dragOffset = mouse->globalPosition().toPoint() - pos();
        m_dragging = true;
        return true;
    }
    if (event->type() == QEvent::MouseMove && m_dragging) {
        move(mouse->globalPosition().toPoint() - m_dragOffset);
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && m_dragging) {
        m_dragging = false;
        return true;
    }
    // Moves and releases while not dragging, and presses of other buttons, go on as usual.
    return QWidget::eventFilter(watched, event);
}

NoticePopup* showNotice(const QString& title, const QString& text, int width, int height,
                        int opacity, int displayTime, int mode,
                        std::function<void()> onFunctionLink) {
    QString html = QString::fromStdString(markupToHtml(text.toStdString()));
    // A line without a colour of its own comes as <font color="#">, which the rich-text
    // engine complains about on every notice; it means no colour at all.
    html.replace(QStringLiteral("<font color=\"#\">"), QStringLiteral("<font>"));
    // The popup takes its own copy of the animation.
    NoticeAnimation animation(noticeModeFrom(mode), workArea(), width, height, opacity);
    auto* popup = new NoticePopup(title, html, animation, displayTime, std::move(onFunctionLink));
    popup->show();
    // The popup deletes itself when it closes, so the returned pointer is valid only until then.
    return popup;
}
