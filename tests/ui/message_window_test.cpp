/*
 * Tests the message window. messageWindowGrowth works out, from the GBK length and line count of
 * the text, how much taller the window grows and how far it moves up. showMessageWindow builds a
 * MessageWindow, hands it to a hook and returns the button number the hook answers. inspect reads
 * the title, text, visible buttons and geometry through the widgets' object names, and the fixture
 * clears the hook after each test.
 */
#include "app/gui/skin_style.h"
#include "ui/gui/message_window.h"
#include "ui/message_layout.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

std::string bytesOfAscii(int n) {
    return std::string(static_cast<std::size_t>(n), 'a');
}

std::string repeated(const char* piece, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        text += piece;
    }
    return text;
}

TEST(MessageWindowGrowth, Table) {
    struct Case {
        const char* name;
        std::string text;
        int extra;
        int up;
    };
    // Growth comes in steps of 16 pixels of height and 8 of upward move: one line passes 132 bytes
    // at the first step and reaches the second step by 176, and a Chinese character counts as two
    // GBK bytes.
    const Case cases[] = {
        {"one line of 132 bytes fits", bytesOfAscii(132), 0, 0},
        {"one line of 133 bytes", bytesOfAscii(133), 16, 8},
        {"one line of 176 bytes", bytesOfAscii(176), 32, 16},
        {"66 Chinese characters are 132 GBK bytes", repeated("股", 66), 0, 0},
        {"67 Chinese characters are 134 GBK bytes", repeated("股", 67), 16, 8},
        {"network notice keeps the design size",
         "当前电脑网络异常，程序无法运行\r\n\r\n请检查您的电脑网络再试", 0, 0},
        {"two short lines keep the design size", "a\r\nb", 0, 0},
        {"five short lines", "1\r\n2\r\n3\r\n4\r\n5", 32, 16},
        {"a long line counts once however long", "x\r\n" + bytesOfAscii(500), 0, 0},
        {"three lines one long", "x\r\ny\r\n" + bytesOfAscii(45), 16, 8},
    };
    for (const Case& c : cases) {
        MessageGrowth growth = messageWindowGrowth(c.text);
        EXPECT_EQ(growth.extraHeight, c.extra) << c.name;
        EXPECT_EQ(growth.moveUp, c.up) << c.name;
    }
}

struct Shown {
    QString title;
    QString text;
    QStringList visibleButtons;
    QSize size;
    QRect label;
    int buttonTop = 0;
    bool onTop = false;
};

Shown inspect(MessageWindow& window) {
    Shown shown;
    shown.title = window.windowTitle();
    shown.text = window.findChild<QLabel*>(QStringLiteral("透明标签_显示文本"))->text();
    for (const char* name : {"按钮1", "按钮2", "按钮3"}) {
        auto* button = window.findChild<QPushButton*>(QString::fromUtf8(name));
        if (!button->isHidden()) {
            shown.visibleButtons << button->text();
        }
        // buttonTop ends as the y of 按钮3, the last button in the loop, whether or not that button
        // is shown.
        shown.buttonTop = button->y();
    }
    shown.size = window.size();
    shown.label = window.findChild<QLabel*>(QStringLiteral("透明标签_显示文本"))->geometry();
    shown.onTop = window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    return shown;
}

class MessageWindowTest : public ::testing::Test {
protected:
    void TearDown() override { setMessageWindowHook({}); }

    // Shows a message, records what it looked like and presses `press`.
    int showAndPress(int press, const QString& title, const QString& text, const QString& b1 = {},
                     const QString& b2 = {}, const QString& b3 = {}, bool onTop = false) {
        // The hook captures press by reference, which holds because it only runs inside
        // showMessageWindow while press is still alive.
        setMessageWindowHook([&](MessageWindow& window) {
            m_shown = inspect(window);
            return press;
        });
        return showMessageWindow(title, text, b1, b2, b3, onTop);
    }

    Shown m_shown;
};

TEST_F(MessageWindowTest, DesignStateWithEmptyArguments) {
    // With empty title, text and buttons the window keeps its design state: the default title and
    // a single 取消 button.
    EXPECT_EQ(showAndPress(1, {}, {}), 1);
    EXPECT_EQ(m_shown.title, QStringLiteral("信息框"));
    EXPECT_EQ(m_shown.visibleButtons, QStringList{QStringLiteral("取消")});
    EXPECT_EQ(m_shown.size, QSize(428, 172));
    EXPECT_EQ(m_shown.label, QRect(32, 16, 355, 48));
    EXPECT_EQ(m_shown.buttonTop, 92);
    EXPECT_FALSE(m_shown.onTop);
}

TEST_F(MessageWindowTest, ThreeButtonsStandRightToLeftAndAnswerTheirNumber) {
    for (int press : {1, 2, 3}) {
        // Buttons answer 1, 2 and 3 in the order they are given, and visibleButtons lists them in
        // that same order.
        EXPECT_EQ(showAndPress(press, QStringLiteral("提示"), QStringLiteral("保存？"),
                               QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("取消")),
                  press);
    }
    EXPECT_EQ(m_shown.title, QStringLiteral("提示"));
    EXPECT_EQ(m_shown.visibleButtons,
              (QStringList{QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("取消")}));
}

// The export choice's captions were cut to "PG图片导出" and "(LS表格导出" in 80-pixel buttons
// once the skin's button padding applied.
TEST_F(MessageWindowTest, LongCaptionsAreNotCutAndButtonsDoNotOverlap) {
    attachSkin(builtInSkin());
    std::vector<QRect> buttons;
    std::vector<int> needed;
    setMessageWindowHook([&](MessageWindow& window) {
        for (const char* name : {"按钮1", "按钮2"}) {
            auto* button = window.findChild<QPushButton*>(QString::fromUtf8(name));
            buttons.push_back(button->geometry());
            needed.push_back(button->sizeHint().width());
        }
        return 1;
    });
    showMessageWindow(QStringLiteral("请选择导出方式"), QStringLiteral("x"),
                      QStringLiteral("XLS表格导出"), QStringLiteral("JPG图片导出"));
    // Clears the application style sheet so the skin does not carry over into later tests.
    qApp->setStyleSheet(QString());
    ASSERT_EQ(buttons.size(), 2u);
    // right() + 1 is the right edge as a pixel count, because QRect::right() is one less than left
    // plus width.
    EXPECT_EQ(buttons[0].right() + 1, 408) << "the first button keeps its right edge";
    EXPECT_GE(buttons[0].width(), needed[0]);
    EXPECT_GE(buttons[1].width(), needed[1]);
    // The second button must stand wholly to the left of the first.
    EXPECT_LT(buttons[1].right(), buttons[0].left());
}

TEST_F(MessageWindowTest, ShortCaptionsKeepTheDesignPlaces) {
    std::vector<int> lefts;
    setMessageWindowHook([&](MessageWindow& window) {
        for (const char* name : {"按钮1", "按钮2", "按钮3"}) {
            lefts.push_back(window.findChild<QPushButton*>(QString::fromUtf8(name))->x());
        }
        return 1;
    });
    showMessageWindow(QStringLiteral("提示"), QStringLiteral("x"), QStringLiteral("是"),
                      QStringLiteral("否"), QStringLiteral("取消"));
    // These are the design places: 按钮1 at 328, and each next button 96 pixels further left.
    EXPECT_EQ(lefts, (std::vector<int>{328, 232, 136}));
}

TEST_F(MessageWindowTest, ClosingWithoutAButtonAnswersZero) {
    // A hook answer of 0 means no button was pressed, and the call returns 0.
    EXPECT_EQ(showAndPress(0, QStringLiteral("提示"), QStringLiteral("x"), QStringLiteral("确定")),
              0);
}

TEST_F(MessageWindowTest, AHiddenButtonCannotBePressed) {
    // Only 按钮1 has a caption, so a press of 2 aims at a hidden button and is answered with 0.
    EXPECT_EQ(showAndPress(2, QStringLiteral("提示"), QStringLiteral("x"), QStringLiteral("确定")),
              0);
}

// The keyboard answers as in every desktop dialog: the first button has the focus, Enter presses
// the focused button and Esc closes with 0. Only the keys close the window here; the hook then
// asks for no press.
TEST_F(MessageWindowTest, EnterPressesTheFocusedButtonAndEscClosesWithZero) {
    struct Case {
        std::vector<Qt::Key> keys;
        int answer;
    };
    // Tab moves focus from 按钮1 to 按钮2 and Backtab wraps around to 按钮3, so Return then answers 2 or
    // 3.
    const Case cases[] = {
        {{Qt::Key_Return}, 1},
        {{Qt::Key_Enter}, 1},
        {{Qt::Key_Escape}, 0},
        {{Qt::Key_Tab, Qt::Key_Return}, 2},
        {{Qt::Key_Backtab, Qt::Key_Return}, 3},
    };
    for (const Case& c : cases) {
        bool closedByKeys = false;
        QString focused;
        Qt::WindowFlags flags;
        setMessageWindowHook([&](MessageWindow& window) {
            window.show();
            window.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
            flags = window.windowFlags();
            focused = window.focusWidget() ? window.focusWidget()->objectName() : QString();
            for (Qt::Key key : c.keys) {
                // Each key goes to whichever widget holds the focus at that moment, so Tab changes
                // where the following Return lands.
                QTest::keyClick(window.focusWidget(), key);
            }
            // This is read before the hook returns, so only the keys can have hidden the window.
            closedByKeys = !window.isVisible();
            return 0;
        });
        int answer = showMessageWindow(QStringLiteral("提示"), QStringLiteral("继续？"),
                                       QStringLiteral("取消"), QStringLiteral("确定"),
                                       QStringLiteral("稍后"));
        EXPECT_EQ(focused, QStringLiteral("按钮1"));
        EXPECT_TRUE(closedByKeys) << c.answer;
        EXPECT_EQ(answer, c.answer);
        // The title bar keeps its close button but has no minimize or maximize button.
        EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    }
}

TEST_F(MessageWindowTest, LongTextGrowsWindowLabelAndMovesButtons) {
    // 176 bytes on one line is two steps: the window and label grow by 32 pixels and the buttons
    // sit 32 lower; the last argument asks for a stay-on-top window.
    showAndPress(1, QStringLiteral("提示"), QString(176, QLatin1Char('a')), QStringLiteral("确定"),
                 {}, {}, true);
    EXPECT_EQ(m_shown.size, QSize(428, 172 + 32));
    EXPECT_EQ(m_shown.label.height(), 48 + 32);
    EXPECT_EQ(m_shown.buttonTop, 92 + 32);
    EXPECT_TRUE(m_shown.onTop);
}

} // namespace
