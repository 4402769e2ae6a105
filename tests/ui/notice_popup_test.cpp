/*
 * Shows real NoticePopup windows through showNotice on the primary screen and observes them from
 * outside, with QTest waits, child widgets looked up by object name, and the state of named
 * timers. The trailing showNotice arguments are read here as width, height, opacity, display time
 * in milliseconds, mode and a link callback. The tests take the timer 时钟1 starting as the end of
 * the in phase, and 时钟3 running as the start of the out phase. Popups that would outlive a test
 * are deleted explicitly, and gone() waits for the rest to delete themselves.
 */
#include "ui/gui/notice_popup.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The available geometry leaves out the taskbar and is the real counterpart of kArea in the
// animation tests.
QRect workArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// EXPECT_NE records a failure but still returns null, so a caller that dereferences the result
// crashes right after the failure is logged.
template <typename T> T* part(QWidget* popup, const char* name) {
    T* found = popup->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

bool timerRuns(QWidget* popup, const char* name) {
    return part<QTimer>(popup, name)->isActive();
}

// The QPointer becomes null once the popup is destroyed, so a true result means the popup removed
// itself within ms milliseconds.
bool gone(const QPointer<NoticePopup>& popup, int ms = 5000) {
    return QTest::qWaitFor([&] { return popup.isNull(); }, ms);
}

// Where the first link of the body is drawn, in the body's viewport.
QPoint firstLinkPosition(QTextBrowser* body) {
    // Walks every block and fragment and stops at the first fragment whose character format is an
    // anchor.
    for (QTextBlock block = body->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isAnchor()) {
                QTextCursor cursor(body->document());
                // Adding 1 puts the cursor one character into the link, so the centre of the
                // cursor rectangle falls on the link text rather than on its left boundary.
                cursor.setPosition(it.fragment().position() + 1);
                return body->cursorRect(cursor).center();
            }
        }
    }
    // Returns an empty point when the body has no link, and the assertion on anchorAt in the link
    // test catches that case.
    return {};
}

} // namespace

TEST(NoticePopup, RestsAtTheBottomRightOfTheWorkAreaWithItsDefaults) {
    QPointer<NoticePopup> popup =
        showNotice(QStringLiteral("岚湖股票监控"), QStringLiteral("{B:你好}\n"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup.data()));
    EXPECT_EQ(popup->size(), QSize(385, 145));
    EXPECT_EQ(popup->geometry().right(), workArea().right());
    EXPECT_EQ(popup->geometry().bottom(), workArea().bottom());
    EXPECT_TRUE(popup->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(popup->mask().isEmpty());
    // The window mask leaves out the top-left pixel, which shows the corner is cut away.
    EXPECT_FALSE(popup->mask().contains(QPoint(0, 0))) << "rounded corners";
    auto* close = part<QPushButton>(popup, "图形按钮1");
    // The close button sits 8 pixels in from the popup's right edge.
    EXPECT_EQ(close->x(), 385 - close->width() - 8);
    EXPECT_EQ(part<QLabel>(popup, "透明标签1")->text(), QStringLiteral("岚湖股票监控"));
    EXPECT_EQ(part<QTextBrowser>(popup, "简单超文本框1")->toPlainText().trimmed(),
              QStringLiteral("你好"));
    EXPECT_LT(popup->windowOpacity(), 0.5) << "it fades in from nothing";
    EXPECT_EQ(part<QTimer>(popup, "时钟1")->interval(), 8000);

    // The display timer only runs once the in phase is done, and by then the opacity has reached
    // the 255 target, shown as 1.0.
    ASSERT_TRUE(QTest::qWaitFor([&] { return timerRuns(popup, "时钟1"); }, 3000));
    EXPECT_DOUBLE_EQ(popup->windowOpacity(), 1.0);
    QTest::mouseClick(close, Qt::LeftButton);
    // The display time is 8000 ms and gone() waits 5000 ms, so the popup disappearing proves the
    // click skipped the wait.
    EXPECT_TRUE(gone(popup)) << "the close button does not wait for the display time";
}

TEST(NoticePopup, TheTrayNoticeComesAndGoesByItself) {
    QPointer<NoticePopup> popup =
        showNotice(QStringLiteral("岚湖股票监控"), QStringLiteral("{B:主窗口已托盘  }\n"), 385, 130,
                   255, 800, 0);
    EXPECT_EQ(popup->height(), 130);
    // Checking popup first keeps the lookup off a popup that has already deleted itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup && timerRuns(popup, "时钟3"); }, 5000));
    EXPECT_FALSE(timerRuns(popup, "时钟1")) << "the display time stops when it starts to go";
    EXPECT_TRUE(gone(popup));
}

TEST(NoticePopup, SlidingInStartsJustPastTheRightEdge) {
    QPointer<NoticePopup> popup =
        showNotice(QStringLiteral("t"), QStringLiteral("x"), 385, 145, 255, 100, 1);
    // QRect::right() is inclusive, so right() + 1 is the first column past the work area, matching
    // the Slide start at the area width.
    EXPECT_EQ(popup->geometry().left(), workArea().right() + 1);
    EXPECT_DOUBLE_EQ(popup->windowOpacity(), 1.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup && timerRuns(popup, "时钟1"); }, 5000));
    // As in the model, the slide rests one 5-pixel step past its place.
    EXPECT_EQ(popup->geometry().left(), workArea().right() + 1 - 385 - 5);
    EXPECT_TRUE(gone(popup));
}

TEST(NoticePopup, AFunctionLinkInAnyCaseCallsTheCallback) {
    int calls = 0;
    QPointer<NoticePopup> popup =
        showNotice(QStringLiteral("t"), QStringLiteral("{title:点这里url:FuNcTiOn}"), 385, 145, 255,
                   8000, 0, [&calls] { ++calls; });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup.data()));
    auto* body = part<QTextBrowser>(popup, "简单超文本框1");
    QPoint link = firstLinkPosition(body);
    ASSERT_FALSE(body->anchorAt(link).isEmpty());
    QPoint before = popup->pos();
    QTest::mouseClick(body->viewport(), Qt::LeftButton, {}, link);
    EXPECT_EQ(calls, 1);
    // A press, a 30-pixel move and a release on the link must leave the popup where it was, unlike
    // the same gesture on the title.
    QTest::mousePress(body->viewport(), Qt::LeftButton, {}, link);
    QTest::mouseMove(body->viewport(), link + QPoint(30, 30));
    QTest::mouseRelease(body->viewport(), Qt::LeftButton, {}, link + QPoint(30, 30));
    EXPECT_EQ(popup->pos(), before) << "a press on a link does not drag";
    // With an 8000 ms display time the popup would outlive the test, so it is deleted here.
    delete popup.data();
}

TEST(NoticePopup, TheTitleDragsTheNoticeAndItStaysWhereItWasPut) {
    QPointer<NoticePopup> popup = showNotice(QStringLiteral("t"), QStringLiteral("x"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup.data()));
    QPoint before = popup->pos();
    auto* title = part<QLabel>(popup, "透明标签1");
    QTest::mousePress(title, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(title, QPoint(5 - 40, 5 - 30));
    QTest::mouseRelease(title, Qt::LeftButton, {}, QPoint(5 - 40, 5 - 30));
    EXPECT_EQ(popup->pos(), before - QPoint(40, 30));
    // The wait lets fade ticks run after the drag; the position they leave must still be the
    // dragged one.
    QTest::qWait(50); // the fade keeps ticking
    EXPECT_EQ(popup->pos(), before - QPoint(40, 30));
    delete popup.data();
}
