/*
 * Checks that the window built by startUp matches its design: size, title and frameless flag, the
 * six tab pages, the texts and positions of named controls, the holdings list columns, which
 * controls start hidden or disabled, the balloon tool tips, the GBK help document and its browser
 * without a menu, and the allowed character sets for codes and prices. Each test gets a fresh
 * window from the fixture and reaches controls by object name through control, which records a
 * missing name as a failure instead of stopping the test.
 */
#include "app/gui/main_window.h"
#include "platform/charset.h"
#include "platform/files.h"
#include "platform/temp_pages.h"
#include "portfolio/allowed_chars.h"
#include "program_info.h"
#include "ui/gui/design.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    // startUp runs before any test body, so every named control already exists when control()
    // looks it up.
    void SetUp() override {
        m_window = std::make_unique<MainWindow>();
        m_window->startUp();
    }

    // The name is taken as UTF-8 because the object names are Chinese. A missing control records a
    // non-fatal failure that names it and returns nullptr, so later lines in the same test can
    // still run.
    template <typename T> T* control(const char* name) {
        auto* found = m_window->findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // What a control shows, whatever kind of control it is.
    QString shownText(const char* name) {
        // Order matters only for sharing code: QCheckBox and the other buttons all go through
        // QAbstractButton, so a check box reports its caption.
        QWidget* widget = control<QWidget>(name);
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            return label->text();
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            return button->text();
        }
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            return edit->text();
        }
        if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
            return edit->toPlainText();
        }
        // Group boxes have no text, so their "title" property is used. A missing control yields an
        // empty string, which shows up as a mismatch and not as a crash.
        return widget != nullptr ? widget->property("title").toString() : QString();
    }

    std::unique_ptr<MainWindow> m_window;
};

TEST_F(MainWindowTest, FramelessWindowOfDesignSizeAndTitle) {
    EXPECT_EQ(m_window->size(), QSize(800, 505));
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("岚湖股票监控"));
    EXPECT_TRUE(m_window->windowFlags().testFlag(Qt::FramelessWindowHint));
}

TEST_F(MainWindowTest, SixTabPagesWithPageZeroEmptyAndCurrent) {
    auto* tabs = control<QTabWidget>("高级选择夹_功能页");
    ASSERT_NE(tabs, nullptr);
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i) {
        captions << tabs->tabText(i);
    }
    EXPECT_EQ(captions,
              (QStringList{"", "自选管理", "个股查询", "功能设置", "使用说明", "检测更新"}));
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(tabs->widget(0)->children().isEmpty());
    // x = -1 with width 803 puts one pixel past each side of the 800-wide window, as the design
    // places it.
    EXPECT_EQ(tabs->geometry(), QRect(-1, 14, 803, 466));
}

TEST_F(MainWindowTest, ControlsCarryTheirDesignTexts) {
    struct Expected {
        const char* name;
        std::string text;
    };
    // Texts are compared exactly, so trailing blanks such as "添加 " and "查询 " must stay. Version
    // texts are built from kProgramVersion so the test follows the project version.
    const Expected expected[] = {
        {"标签_状态栏_上", "岚湖股票监控"},
        {"标签_版本号", kProgramVersion},
        {"超级按钮_配置管理_游戏控制_详情1", "重置修复"},
        {"超级按钮_最小化", "—"},
        {"超级按钮_退出", "×"},
        {"标签_状态栏", "网络异常[请检查您的网络是否通联]"},
        {"标签1", "代码："},
        {"标签2", "买入价："},
        {"标签3", "数量："},
        {"超级按钮_配置管理_游戏控制_详情", "添加 "},
        {"超级按钮_用户购卡3", "修改"},
        {"超级按钮_用户购卡2", "删除"},
        {"分组框_游戏控制", "股票管理"},
        {"标签6", "详"},
        {"标签_日常任务_支线任务4", "查看示例"},
        {"标签_日常任务_支线任务3", "无法监控？"},
        {"超级按钮_配置管理_确定", "执行监控"},
        {"编辑框8", "sh601988"},
        {"超级按钮_配置管理_游戏控制_详情3", "查询 "},
        {"标签_游戏控制_说明1", "最近查询："},
        {"历史记录1", "深深深深"},
        {"历史记录5", "深深深深"},
        {"更多历史记录6", "更多"},
        {"个股名字标签3", "个股行情  123456"},
        {"个股价格标签3编辑框2", "2011.55"},
        {"个股涨幅及涨幅率标签1", "获取中..."},
        {"标签_日常任务_玄冥神殿4", "K线图类型："},
        {"选择框A1", "自动刷新（开启后将自动锁定在本页面）"},
        {"选择框A", "小窗监控"},
        {"标签_日常任务_支线任务", "--化身桌面小窗口进行盯盘监控"},
        {"选择框B", "小窗贴边隐藏"},
        {"标签_日常任务_环线任务", "--屏幕上、左、右三边贴边隐藏。"},
        {"选择框C", "调整小窗透明度"},
        {"选择框D", "老板键"},
        {"选择框E", "闹钟提示"},
        {"标签_日常任务_镇魔古洞", "--退出软件后无效。"},
        {"分组框1", "本机系统时间："},
        {"分组框2", "设置提醒时间"},
        {"标签_日常任务_玄冥神殿", "当前提醒任务：无"},
        {"超级按钮_配置管理_游戏控制_详情2", "意见反馈"},
        {"超级按钮_用户购卡4", "检测更新"},
        {"标签_日常任务_玄冥神殿1", std::string("当前版本：") + kProgramVersion},
        {"标签_日常任务_玄冥神殿2", "检测到新版本"},
        {"编辑框11", "获取失败..."},
        {"更多历史记录1", "手动查看最新版本"},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(shownText(e.name), QString::fromStdString(e.text)) << e.name;
    }
}

TEST_F(MainWindowTest, DesignGeometryOfPlacedControls) {
    struct Expected {
        const char* name;
        QRect rect; // in the window's coordinates
    };
    const Expected expected[] = {
        {"超级按钮_最小化", QRect(745, 17, 24, 24)},
        {"超级按钮_退出", QRect(770, 17, 24, 24)},
        {"标签_状态栏", QRect(8, 483, 552, 20)},
        {"图片框2", QRect(7, 17, 20, 20)},
    };
    for (const Expected& e : expected) {
        QWidget* widget = control<QWidget>(e.name);
        ASSERT_NE(widget, nullptr);
        // mapTo gives the top-left corner in window coordinates whatever the nesting, and the size
        // is added to build the full rectangle.
        EXPECT_EQ(QRect(widget->mapTo(m_window.get(), QPoint(0, 0)), widget->size()), e.rect)
            << e.name;
    }
    // Page controls are placed in the tab control's coordinates.
    for (const Expected& e : {Expected{"超级列表框1", QRect(15, 44, 776, 268)},
                              Expected{"分组框_游戏控制", QRect(16, 328, 776, 88)},
                              Expected{"超级按钮_配置管理_确定", QRect(675, 421, 115, 38)}}) {
        QWidget* widget = control<QWidget>(e.name);
        ASSERT_NE(widget, nullptr);
        // A page's geometry is relative to the page, which sits below the tab header. Adding
        // kTabHeaderHeight gives tab-control coordinates: 超级列表框1 expects y = 44 in the tab
        // control, so its page y is 44 - kTabHeaderHeight.
        EXPECT_EQ(widget->geometry().translated(0, kTabHeaderHeight), e.rect) << e.name;
    }
}

TEST_F(MainWindowTest, HoldingsListColumns) {
    auto* list = control<QTableWidget>("超级列表框1");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->columnCount(), 3);
    const char* headers[] = {"股票代码", "购买价格", "股票数量"};
    // 250 + 253 + 253 = 756 pixels, inside the list's 776-pixel width.
    const int widths[] = {250, 253, 253};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(list->horizontalHeaderItem(c)->text(), QString::fromUtf8(headers[c]));
        EXPECT_EQ(list->columnWidth(c), widths[c]);
    }
    EXPECT_EQ(list->rowCount(), 0);
}

TEST_F(MainWindowTest, QueryPageStartsWithResultAreaAndChartControlsHidden) {
    // isHidden and not isVisible: the window is never shown here, so isVisible would be false for
    // every control, while isHidden is true only for controls hidden explicitly.
    for (const char* name : {"外形框1", "组合框1", "标签_日常任务_玄冥神殿4", "选择框A1"}) {
        EXPECT_TRUE(control<QWidget>(name)->isHidden()) << name;
    }
    auto* chartType = control<QComboBox>("组合框1");
    ASSERT_EQ(chartType->count(), 4);
    EXPECT_EQ(chartType->itemText(3), QStringLiteral("分时线"));
}

TEST_F(MainWindowTest, SettingsCheckBoxesAreOnAndOnlyTheAlarmSwitchCanChange) {
    for (const char* name : {"选择框A", "选择框B", "选择框C", "选择框D", "选择框E"}) {
        auto* box = control<QCheckBox>(name);
        EXPECT_TRUE(box->isChecked()) << name;
        // All five boxes start checked, but only 选择框E may be toggled by the user.
        EXPECT_EQ(box->isEnabled(), std::string_view(name) == "选择框E") << name;
    }
}

TEST_F(MainWindowTest, BalloonTipsAreRichToolTipsWithTheirColours) {
    QString troubleshooting = control<QLabel>("标签_日常任务_支线任务3")->toolTip();
    // The tips must be rich text, because the colour and line layout come from their HTML.
    EXPECT_TRUE(Qt::mightBeRichText(troubleshooting));
    EXPECT_TRUE(troubleshooting.contains(QStringLiteral("#13AF76")));
    EXPECT_TRUE(troubleshooting.contains(QStringLiteral("2、接口失效导致")));
    EXPECT_TRUE(control<QLabel>("标签6")->toolTip().contains(
        QStringLiteral("交易所前缀请务必输入正确后再添加")));
    EXPECT_TRUE(control<QLabel>("标签_日常任务_支线任务4")
                    ->toolTip()
                    .contains(QStringLiteral("代码：sz000858  买入价：150.11  数量：2000")));
}

// A balloon keeps its lines whole at any width and is not underlined like the link it hangs on.
TEST_F(MainWindowTest, BalloonTipsKeepTheirLinesWholeAndAreNotUnderlined) {
    for (const char* name : {"标签6", "标签_日常任务_支线任务4", "标签_日常任务_支线任务3"}) {
        auto* link = control<QLabel>(name);
        QTextDocument rendered;
        rendered.setHtml(link->toolTip());
        // The tip is laid out 120 pixels wide. If the laid-out line count equals the source line
        // count, no line wrapped.
        rendered.setTextWidth(120);
        rendered.documentLayout()->documentSize(); // lays the text out at that width
        int lines = 0;
        for (QTextBlock block = rendered.begin(); block.isValid(); block = block.next()) {
            lines += block.layout()->lineCount();
        }
        // toPlainText turns each <br> into U+2028 and each paragraph break into '\n'. Mapping both
        // to '\n' lets split count the source lines.
        QString text = rendered.toPlainText().replace(QChar::LineSeparator, QLatin1Char('\n'));
        int sourceLines = static_cast<int>(text.split(QLatin1Char('\n')).size());
        EXPECT_EQ(lines, sourceLines) << name << ": a line wrapped";

        // Qt shows the tip in a top-level QTipLabel. The visible one found among the top-level
        // widgets is the tip shown just now.
        QToolTip::showText(link->mapToGlobal(QPoint(2, 2)), link->toolTip(), link);
        QWidget* tip = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->inherits("QTipLabel") && widget->isVisible()) {
                tip = widget;
            }
        }
        ASSERT_NE(tip, nullptr) << name;
        EXPECT_FALSE(tip->font().underline()) << name;
        // Checking the link's own font shows the tip's missing underline is not merely inherited
        // from a plain label.
        EXPECT_TRUE(link->font().underline()) << name << ": the link itself stays underlined";
        QToolTip::hideText();
    }
}

TEST_F(MainWindowTest, HelpDocumentWrittenAsGbkAndShown) {
    auto bytes = readFile(helpDocumentPath());
    ASSERT_TRUE(bytes);
    // The file declares gb2312 in its meta tag, so browsers decode the GBK bytes correctly.
    EXPECT_NE(bytes->find("charset=gb2312"), std::string::npos);
    EXPECT_NE(bytes->find(utf8ToGbk("软件简介")), std::string::npos);
    // The literal here is UTF-8. Finding the heading only in its GBK form proves the file was
    // converted.
    EXPECT_EQ(bytes->find("软件简介"), std::string::npos) << "the file must not be UTF-8";
    // Index 4 is the 使用说明 page, whose browser shows the help document.
    control<QTabWidget>("高级选择夹_功能页")->setCurrentIndex(4);
    QString shown = control<QTextBrowser>("超文本浏览框1")->toPlainText();
    for (const char* section : {"软件简介", "支持哪些股票", "关于算法", "注意事项"}) {
        EXPECT_TRUE(shown.contains(QString::fromUtf8(section))) << section;
    }
}

TEST_F(MainWindowTest, RightClickInTheHelpPageOpensNoMenu) {
    auto* browser = control<QTextBrowser>("超文本浏览框1");
    EXPECT_EQ(browser->contextMenuPolicy(), Qt::NoContextMenu);
    // The window is shown so the browser's viewport is on screen and the synthetic right click is
    // delivered as a real one would be.
    m_window->show();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                            browser->viewport()->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(browser->viewport(), &event);
    // Any QMenu that popped up would be a visible top-level widget, so none may be found.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(qobject_cast<QMenu*>(top) != nullptr && top->isVisible());
    }
}

TEST(AllowedChars, CodeSetHoldsEveryLetterDigitAndBlank) {
    // Each upper-case letter and its lower-case form (ASCII offset 32) must be allowed.
    for (char c = 'A'; c <= 'Z'; ++c) {
        EXPECT_NE(allowedCodeChars.find(c), std::string_view::npos) << c;
        EXPECT_NE(allowedCodeChars.find(static_cast<char>(c + 32)), std::string_view::npos);
    }
    // The set starts with the blank and then the ten digits.
    EXPECT_EQ(allowedCodeChars.substr(0, 11), " 0123456789");
    // The run "VWYXZ" is checked as it stands, with Y before X, so the set's order is fixed too.
    EXPECT_NE(allowedCodeChars.find("VWYXZ"), std::string_view::npos);
    // Prices may hold only digits and a decimal point, with no sign or blank.
    EXPECT_EQ(allowedPriceChars, "0123456789.");
}

} // namespace
