/*
 * Drives a shown HoldingsPage through simulated mouse clicks and key events. It checks its list,
 * its three filtered input boxes, its focus highlights, its save-on-every-edit behaviour and the
 * messages it shows. The fixture installs a message window hook that records each window instead
 * of waiting for a user, and gives each test its own folder and holdings file. startWith writes
 * the file, shows the page, waits until it is active and only then loads the file, so messages
 * from loading are recorded too. Controls are found by object name. A registered monitor with
 * empty callbacks stands for a running monitor, and the last test re-runs itself in a child
 * process that is killed right after an edit.
 */
#include "platform/files.h"
#include "portfolio/gui/holdings_page.h"
#include "portfolio/holding_printer.h"
#include "portfolio/monitor_registry.h"
#include "support/test_env.h"
#include "ui/gui/message_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Object names of the add, modify and delete buttons, looked up with findChild.
constexpr const char* kAdd = "超级按钮_配置管理_游戏控制_详情";
constexpr const char* kModify = "超级按钮_用户购卡3";
constexpr const char* kDelete = "超级按钮_用户购卡2";

// The rows the default_holdings.ini fixture decodes to, in file order.
const std::vector<Holding> kDefaultRows = {{"sh601988", "5.2", "1000"},
                                           {"sz000858", "155.52", "2500"}};

// One recorded message window. moreButtons is true when a second or third button is visible.
struct Shown {
    QString title;
    QString text;
    QString button1;
    bool moreButtons = false;
};

class HoldingsPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hook records the window's title, text, first button caption and whether further
        // buttons are shown. It then returns 1 to the page without displaying anything.
        setMessageWindowHook([this](MessageWindow& window) {
            auto* second = window.findChild<QPushButton*>(QStringLiteral("按钮2"));
            auto* third = window.findChild<QPushButton*>(QStringLiteral("按钮3"));
            shown.push_back({window.windowTitle(),
                             window.findChild<QLabel*>(QStringLiteral("透明标签_显示文本"))->text(),
                             window.findChild<QPushButton*>(QStringLiteral("按钮1"))->text(),
                             !second->isHidden() || !third->isHidden()});
            return 1;
        });
        // The folder is named after the running test, so no test reads another test's 1.ini.
        folder = makeTestFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        path = folder + "/1.ini";
    }

    void TearDown() override {
        // The hook and the monitor registration are process-wide, so both are cleared so they
        // cannot reach the next test.
        setMessageWindowHook({});
        unregisterMonitorWindow();
    }

    // With nullopt no file is written, and the page loads a path that does not exist in this
    // test's fresh folder.
    void startWith(std::optional<std::string> fileBytes) {
        if (fileBytes) {
            ASSERT_TRUE(writeFileAtomic(path, *fileBytes));
        }
        page = std::make_unique<HoldingsPage>();
        page->resize(803, 440);
        page->show();
        page->activateWindow();
        // Keyboard and focus checks need the page to be the active window before the file is
        // loaded.
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
        page->loadHoldings(path);
    }

    void startWithDefaults() { startWith(readFile(testDataPath("default_holdings.ini"))); }

    // A missing name is reported as a test failure, and the null pointer from findChild is
    // returned.
    template <typename T> T* control(const char* name) {
        T* found = page->findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QLineEdit* box(int n) {
        return control<QLineEdit>(n == 1 ? "编辑框1" : n == 2 ? "编辑框2" : "编辑框3");
    }
    QTableWidget* list() { return control<QTableWidget>("超级列表框1"); }

    void click(const char* button) {
        QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton);
    }

    // Clicks the centre of the row's second cell, so selection goes through the view's mouse
    // handling as a user's click would.
    void clickRow(int row) {
        QRect cell = list()->visualRect(list()->model()->index(row, 1));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Types as a keyboard does, one character at a time, also characters beyond Latin-1.
    static void type(QLineEdit* target, const QString& text) {
        target->setFocus();
        for (uint ch : text.toUcs4()) {
            QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&ch), 1);
            // Key_unknown with the character as event text means only the text decides what the
            // box inserts, which is what the boxes' filters see.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, one);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, one);
            QApplication::sendEvent(target, &press);
            QApplication::sendEvent(target, &release);
        }
    }

    // The boxes are cleared first, and an empty field types nothing, so that box stays empty.
    void fillBoxes(const Holding& holding) {
        for (int n = 1; n <= 3; ++n) {
            box(n)->clear();
        }
        type(box(1), QString::fromStdString(holding.code));
        type(box(2), QString::fromStdString(holding.buyPrice));
        type(box(3), QString::fromStdString(holding.quantity));
    }

    // Reads the three columns of every row back as Holding values, to compare with whole vectors.
    std::vector<Holding> listedRows() {
        std::vector<Holding> rows;
        for (int row = 0; row < list()->rowCount(); ++row) {
            auto cell = [&](int column) { return list()->item(row, column)->text().toStdString(); };
            rows.push_back({cell(0), cell(1), cell(2)});
        }
        return rows;
    }

    std::vector<Holding> savedRows() {
        std::optional<std::string> bytes = readFile(path);
        // A missing file gives no rows. Otherwise the bytes are decoded with the same decoder the
        // page's file uses.
        return bytes ? decodeHoldingsFile(*bytes).rows : std::vector<Holding>{};
    }

    int selectedRow() {
        QModelIndexList rows = list()->selectionModel()->selectedRows();
        // -1 means no row is selected.
        return rows.isEmpty() ? -1 : rows.front().row();
    }

    std::vector<Shown> shown;
    std::string folder;
    std::string path;
    std::unique_ptr<HoldingsPage> page;
};

// Registers a monitor whose two callbacks do nothing, so the page sees a running monitor with no
// window behind it.
void registerInvisibleMonitor() {
    registerMonitorWindow({[] {}, [] {}});
}

} // namespace

// Besides the rows, the headers, column widths 250, 253 and 253, the list font, and the absence of
// any message are checked.
TEST_F(HoldingsPageTest, TheListShowsTheFileWithItsThreeColumns) {
    startWithDefaults();
    const char* headers[] = {"股票代码", "购买价格", "股票数量"};
    const int widths[] = {250, 253, 253};
    for (int column = 0; column < 3; ++column) {
        EXPECT_EQ(list()->horizontalHeaderItem(column)->text(), QString::fromUtf8(headers[column]));
        EXPECT_EQ(list()->columnWidth(column), widths[column]);
    }
    EXPECT_EQ(list()->font().family(), QStringLiteral("微软雅黑"));
    EXPECT_EQ(listedRows(), kDefaultRows);
    EXPECT_TRUE(shown.empty());
}

// The monitor is registered on purpose. Each partial entry must get the incomplete-input message,
// with only one button, rather than the running-monitor refusal, and the list must not change.
TEST_F(HoldingsPageTest, AddingWithAnEmptyBoxAsksForAllThreeBeforeLookingAtTheMonitor) {
    startWithDefaults();
    registerInvisibleMonitor();
    const Holding partial[] = {
        {"", "5.2", "100"}, {"sh600000", "", "100"}, {"sh600000", "5.2", ""}};
    for (const Holding& boxes : partial) {
        shown.clear();
        fillBoxes(boxes);
        click(kAdd);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, QStringLiteral("提示"));
        EXPECT_EQ(shown[0].text, QStringLiteral("代码、买入价、数量 三个框都要输入完整哦"));
        EXPECT_EQ(shown[0].button1, QStringLiteral("确定"));
        EXPECT_FALSE(shown[0].moreButtons);
    }
    EXPECT_EQ(listedRows(), kDefaultRows);
}

// With the monitor registered, each of the three buttons shows its own refusal, and the file stays
// byte for byte as the fixture.
TEST_F(HoldingsPageTest, WhileTheMonitorRunsTheListStaysAsItIs) {
    startWithDefaults();
    registerInvisibleMonitor();
    clickRow(0);
    fillBoxes({"sh600000", "9.9", "100"});
    const std::pair<const char*, const char*> refusals[] = {
        {kAdd, "监控已运行，无法添加，请先关闭监控小窗口后再添加。"},
        {kModify, "监控已运行，无法修改，请先关闭监控小窗口后再修改。"},
        {kDelete, "监控已运行，无法删除，请先关闭监控小窗口后再删除。"},
    };
    for (auto [button, text] : refusals) {
        shown.clear();
        click(button);
        ASSERT_EQ(shown.size(), 1u) << button;
        EXPECT_EQ(shown[0].title, QStringLiteral("提示"));
        EXPECT_EQ(shown[0].text, QString::fromUtf8(text));
        EXPECT_EQ(shown[0].button1, QStringLiteral("取消")); // no caption given
        EXPECT_FALSE(shown[0].moreButtons);
    }
    EXPECT_EQ(listedRows(), kDefaultRows);
    EXPECT_EQ(readFile(path), readFile(testDataPath("default_holdings.ini")));
}

// Codes repeat every ten adds (i = 10 types "sz300000" again), so duplicates are appended too.
// Seventeen rows overflow the 440-pixel page, which is why the scroll bar must have moved.
TEST_F(HoldingsPageTest, AddAppendsTheRowMakesItCurrentScrollsToItAndSavesAtOnce) {
    startWithDefaults();
    std::vector<Holding> expected = kDefaultRows;
    for (int i = 0; i < 15; ++i) {
        Holding holding{"sz30000" + std::to_string(i % 10), std::to_string(10 + i) + ".5", "200"};
        fillBoxes(holding);
        click(kAdd);
        expected.push_back(holding);
        // Written before anything else happens: nothing waits for the exit.
        EXPECT_EQ(savedRows(), expected);
    }
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(listedRows(), expected);
    int last = static_cast<int>(expected.size()) - 1;
    EXPECT_EQ(selectedRow(), last);
    // The store's current row follows the view's selection to the new last row.
    EXPECT_EQ(page->store().currentRow(), last);
    QRect lastRow = list()->visualRect(list()->model()->index(last, 0));
    EXPECT_TRUE(list()->viewport()->rect().contains(lastRow))
        << "the new row is scrolled into view";
    EXPECT_GT(list()->verticalScrollBar()->value(), 0);
    EXPECT_EQ(box(1)->text().toStdString(), expected.back().code) << "the boxes keep their texts";
}

// Clicking a row fills all three boxes from its cells, and clicking another row replaces them.
TEST_F(HoldingsPageTest, SelectingARowCopiesItsCellsIntoTheBoxes) {
    startWithDefaults();
    clickRow(1);
    EXPECT_EQ(box(1)->text(), QStringLiteral("sz000858"));
    EXPECT_EQ(box(2)->text(), QStringLiteral("155.52"));
    EXPECT_EQ(box(3)->text(), QStringLiteral("2500"));
    clickRow(0);
    EXPECT_EQ(box(1)->text(), QStringLiteral("sh601988"));
}

// Unlike adding, modifying takes empty boxes as they are. A second modify with all three cleared
// leaves a row of three empty strings, saved as such, with no message.
TEST_F(HoldingsPageTest, ModifyOverwritesTheSelectedRowEvenWithEmptyBoxes) {
    startWithDefaults();
    clickRow(1);
    fillBoxes({"sz000001", "", "300"});
    click(kModify);
    std::vector<Holding> expected = {kDefaultRows[0], {"sz000001", "", "300"}};
    EXPECT_EQ(listedRows(), expected);
    EXPECT_EQ(savedRows(), expected);
    EXPECT_EQ(selectedRow(), 1);

    for (int n = 1; n <= 3; ++n) {
        box(n)->clear();
    }
    click(kModify);
    expected[1] = {"", "", ""};
    EXPECT_EQ(listedRows(), expected);
    EXPECT_EQ(savedRows(), expected);
    EXPECT_TRUE(shown.empty());
}

TEST_F(HoldingsPageTest, DeleteRemovesTheSelectedRowAndSaves) {
    startWithDefaults();
    clickRow(0);
    click(kDelete);
    EXPECT_EQ(listedRows(), (std::vector<Holding>{kDefaultRows[1]}));
    EXPECT_EQ(savedRows(), (std::vector<Holding>{kDefaultRows[1]}));
    // Deleting clears the selection, so the following delete finds no row and changes nothing.
    EXPECT_EQ(selectedRow(), -1);
    click(kDelete); // nothing is selected any more
    EXPECT_EQ(listedRows(), (std::vector<Holding>{kDefaultRows[1]}));
    clickRow(0);
    click(kDelete);
    EXPECT_TRUE(listedRows().empty());
    // Deleting the last row still writes the file: it exists and is empty, rather than missing.
    EXPECT_EQ(readFile(path), std::string()) << "an empty list is an empty file";
}

// Without a selected row, neither button touches the list or the file, even with all boxes filled.
TEST_F(HoldingsPageTest, ModifyAndDeleteWithNoRowSelectedChangeNothing) {
    startWithDefaults();
    fillBoxes({"sh600000", "1", "1"});
    click(kModify);
    click(kDelete);
    EXPECT_EQ(listedRows(), kDefaultRows);
    EXPECT_EQ(readFile(path), readFile(testDataPath("default_holdings.ini")));
    EXPECT_TRUE(shown.empty());
}

// The code box keeps ASCII letters, digits and spaces. The price box keeps digits and dots: "-1e5
// " loses '-', 'e' and the space, leaving "15". The quantity box keeps everything typed.
TEST_F(HoldingsPageTest, TheCodeAndPriceBoxesDropCharactersOutsideTheirSets) {
    startWith(std::nullopt);
    struct Case {
        int box;
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {1, "sz000858", "sz000858"},
        {1, " AbXYZ", " AbXYZ"},
        {1, "sh-600。000", "sh600000"},
        {1, "ｓｈ６", ""}, // full-width letters and digits are not the letters and digits
        {1, "丰0", "0"},   // U+4E30: its low byte is the digit 0, the character is not
        {2, "1.2.3", "1.2.3"},
        {2, "5,2元", "52"},
        {2, "-1e5 ", "15"},
        {3, "-5,二 ", "-5,二 "}, // the quantity box takes anything
    };
    for (const Case& c : cases) {
        box(c.box)->clear();
        type(box(c.box), QString::fromUtf8(c.typed));
        EXPECT_EQ(box(c.box)->text(), QString::fromUtf8(c.kept)) << c.typed;
    }
}

// "1234" with two backspaces leaves "12". Home then Delete removes the '1', leaving "2". The
// Delete event carries the control character 0x7F as text, which the filter must not drop as a
// typed character.
TEST_F(HoldingsPageTest, BackspaceAndDeleteWorkInTheFilteredBoxes) {
    startWith(std::nullopt);
    for (int n : {1, 2}) {
        type(box(n), QStringLiteral("1234"));
        QTest::keyClick(box(n), Qt::Key_Backspace);
        QTest::keyClick(box(n), Qt::Key_Backspace);
        EXPECT_EQ(box(n)->text(), QStringLiteral("12"));
        // Editing keys that type no character work as in any box.
        QTest::keyClick(box(n), Qt::Key_Home);
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7F)));
        QApplication::sendEvent(box(n), &del);
        EXPECT_EQ(box(n)->text(), QStringLiteral("2"));
    }
}

// In the price box, paste through Ctrl+V or Shift+Insert adds nothing and copy or cut leave the
// clipboard at "999". Ctrl+A selects nothing, so typing 5 after "12" gives "125". In the quantity
// box Ctrl+A selects all, so the 5 replaces "12".
TEST_F(HoldingsPageTest, ClipboardAndSelectAllShortcutsDoNothingInThePriceBox) {
    startWith(std::nullopt);
    QClipboard* clipboard = QGuiApplication::clipboard();
    struct Case {
        int box;
        const char* textAfterPaste;
        const char* textAfterSelectAllAndTyping;
    };
    const Case cases[] = {{2, "12", "125"}, {3, "12999", "5"}};
    for (const Case& c : cases) {
        QLineEdit* target = box(c.box);
        clipboard->setText(QStringLiteral("999"));
        target->setText(QStringLiteral("12"));
        target->setFocus();
        target->end(false);
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(target, Qt::Key_Insert, Qt::ShiftModifier);
        if (c.box == 3) {
            target->setText(QStringLiteral("12999"));
        }
        EXPECT_EQ(target->text(), QString::fromUtf8(c.textAfterPaste)) << c.box;

        target->setText(QStringLiteral("12"));
        target->setSelection(0, 2);
        QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(target, Qt::Key_X, Qt::ControlModifier);
        // Copy and cut in the quantity box change the clipboard, so it is checked only for the
        // price box.
        if (c.box != 3) {
            EXPECT_EQ(clipboard->text(), QStringLiteral("999")) << c.box;
        }
        target->setText(QStringLiteral("12"));
        target->end(false);
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(target, Qt::Key_5);
        EXPECT_EQ(target->text(), QString::fromUtf8(c.textAfterSelectAllAndTyping)) << c.box;
    }
}

// A code copied from a web page or a chat comes with line breaks and punctuation around it.
TEST_F(HoldingsPageTest, TheCodeBoxTakesAPastedCodeAndItsClipboardShortcutsWork) {
    startWith(std::nullopt);
    QLineEdit* code = box(1);
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The corner brackets and the line break are dropped, leaving "sh600519".
    clipboard->setText(QStringLiteral("「sh600519」\r\n"));
    code->setFocus();
    QTest::keyClick(code, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(code->text(), QStringLiteral("sh600519"));
    QTest::keyClick(code, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(code, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("sh600519"));
    // The full-width characters and the trailing punctuation are filtered out, so the selected
    // text becomes "sz000858".
    clipboard->setText(QStringLiteral("ｓｈ６sz000858。"));
    QTest::keyClick(code, Qt::Key_Insert, Qt::ShiftModifier); // replaces the selection
    EXPECT_EQ(code->text(), QStringLiteral("sz000858"));

    // The context menu's paste keeps the same characters.
    code->clear();
    clipboard->setText(QStringLiteral("sh-601988\n"));
    // The context menu event below blocks inside the menu's own loop, so this timer fires while
    // the menu is open. It triggers the paste action and closes the menu. startsWith is used
    // because Qt's caption can carry a shortcut after the name.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            if (action->text().startsWith(QLineEdit::tr("&Paste"))) {
                action->trigger();
            }
        }
        menu->close();
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(4, 4),
                                code->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(code, &menuEvent);
    EXPECT_EQ(code->text(), QStringLiteral("sh601988"));
}

namespace {

// Looks for any pixel whose colour falls in a blue band (blue over 200, red under 90, green
// between 90 and 180) and stops at the first one.
bool showsFocusBlue(QLabel* label) {
    QImage image = label->grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            QColor c = image.pixelColor(x, y);
            if (c.blue() > 200 && c.red() < 90 && c.green() > 90 && c.green() < 180) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

// Focusing each box in turn must colour only its own caption and show only its own underline
// frame. Moving focus to the add button clears the last box's highlight.
TEST_F(HoldingsPageTest, TheFocusedBoxHighlightsItsCaptionAndUnderline) {
    startWith(std::nullopt);
    const std::tuple<int, const char*, const char*> entries[] = {
        {1, "标签1", "装饰框"}, {2, "标签2", "装饰框1"}, {3, "标签3", "装饰框2"}};
    for (auto [focused, focusedCaption, focusedLine] : entries) {
        box(focused)->setFocus();
        ASSERT_TRUE(box(focused)->hasFocus());
        for (auto [n, caption, line] : entries) {
            bool expected = n == focused;
            EXPECT_EQ(showsFocusBlue(control<QLabel>(caption)), expected) << caption;
            EXPECT_EQ(control<QFrame>(line)->isVisible(), expected) << line;
        }
    }
    control<QPushButton>(kAdd)->setFocus();
    EXPECT_FALSE(showsFocusBlue(control<QLabel>("标签3")));
    EXPECT_FALSE(control<QFrame>("装饰框2")->isVisible());
}

TEST_F(HoldingsPageTest, ADamagedFileIsToldOnceAndItsBytesKeptBeforeTheFirstSave) {
    // The fixture is 147 bytes, and its first 100 hold only the first row complete.
    std::string damaged = readFile(testDataPath("default_holdings.ini"))->substr(0, 100);
    startWith(damaged);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, QStringLiteral("提示"));
    // The single message names the copy that will keep the damaged bytes.
    EXPECT_TRUE(shown[0].text.contains(QString::fromStdString(path + ".damaged")));
    EXPECT_EQ(shown[0].button1, QStringLiteral("确定"));
    EXPECT_EQ(listedRows(), (std::vector<Holding>{kDefaultRows[0]}));

    fillBoxes({"sh600000", "1", "1"});
    click(kAdd);
    EXPECT_EQ(shown.size(), 1u) << "told once";
    // The copy is made at the first save, holding the bytes as loaded, and the new file holds the
    // kept row plus the added one.
    EXPECT_EQ(readFile(path + ".damaged"), damaged);
    EXPECT_EQ(savedRows(), (std::vector<Holding>{kDefaultRows[0], {"sh600000", "1", "1"}}));

    shown.clear();
    // A second page loads the saved file with no message, so the save produced a file that decodes
    // cleanly.
    page = std::make_unique<HoldingsPage>();
    page->loadHoldings(path);
    EXPECT_TRUE(shown.empty()) << "the saved file is sound";
}

TEST_F(HoldingsPageTest, AFailedSaveAfterAnEditIsToldOnceUntilASaveWorksAgain) {
    startWith(std::nullopt);
    // A folder where the file should be: the rename over it fails.
    std::filesystem::create_directory(path);
    fillBoxes({"sh600000", "1", "1"});
    // Two failed saves produce a single message, and that message names both the path and the
    // reason.
    click(kAdd);
    click(kAdd);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains(QString::fromStdString(path)));
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("原因：同名的文件夹已存在")))
        << shown[0].text.toStdString();
    EXPECT_EQ(listedRows().size(), 2u) << "the list keeps the change";

    // With the folder gone the next add saves all three rows kept in the list. A new failure after
    // that success is reported again.
    std::filesystem::remove(path);
    click(kAdd);
    EXPECT_EQ(savedRows().size(), 3u);
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    click(kAdd);
    EXPECT_EQ(shown.size(), 2u) << "a new failure after a success is told again";
}

namespace {

// When this variable is set, the test runs as the child. Its value is the holdings file path.
constexpr const char* kEditThenDie = "LANHU_TEST_EDIT_THEN_DIE";

// The child's part: one edit through the page, then death without any exit routine.
[[noreturn]] void editThenDie(const std::string& path) {
    // The child loads the file and sets the boxes directly, so no filtering is involved. It clicks
    // add and kills itself, so neither destructors nor exit routines can save anything. _exit(3)
    // runs only if raise returns.
    HoldingsPage editor;
    editor.show();
    editor.loadHoldings(path);
    editor.findChild<QLineEdit*>(QStringLiteral("编辑框1"))->setText(QStringLiteral("bj830799"));
    editor.findChild<QLineEdit*>(QStringLiteral("编辑框2"))->setText(QStringLiteral("12.5"));
    editor.findChild<QLineEdit*>(QStringLiteral("编辑框3"))->setText(QStringLiteral("300"));
    QTest::mouseClick(editor.findChild<QPushButton*>(QString::fromUtf8(kAdd)), Qt::LeftButton);
    ::raise(SIGKILL);
    ::_exit(3);
}

// Runs this very test again in a fresh process (one thread, nothing inherited) as the child.
pid_t spawnSelfAsChild(const std::string& path, const std::string& folder) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The filter makes the child run only this same test.
    std::string filter =
        std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    // The child gets the marker variable and a TMPDIR inside the test folder. Every other variable
    // of this process is copied, except its own TMPDIR.
    std::vector<std::string> env = {std::string(kEditThenDie) + "=" + path, "TMPDIR=" + folder};
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::string_view(*e).rfind("TMPDIR=", 0) != 0) {
            env.emplace_back(*e);
        }
    }
    // envp points into the strings of env, which stay alive through fork and execve.
    std::vector<char*> envp;
    for (std::string& entry : env) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    // /proc/self/exe names this test binary, so the child runs the same code.
    std::string exe = "/proc/self/exe";
    char* argv[] = {exe.data(), filter.data(), nullptr};
    pid_t child = ::fork();
    if (child == 0) {
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
    return child;
}

} // namespace

// Saving only at exit lost every edit of a run that ended any other way.
TEST_F(HoldingsPageTest, AnEditSurvivesTheProcessBeingKilled) {
    // In the child, editThenDie never returns, so the parent's part below runs only in the parent.
    if (const char* childPath = std::getenv(kEditThenDie)) {
        editThenDie(childPath);
    }
    ASSERT_TRUE(writeFileAtomic(path, *readFile(testDataPath("default_holdings.ini"))));
    pid_t child = spawnSelfAsChild(path, folder);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Death by SIGKILL shows that the child reached its end after the click. The added row being
    // in the file then proves it was saved during the click itself.
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    std::vector<Holding> expected = kDefaultRows;
    expected.push_back({"bj830799", "12.5", "300"});
    EXPECT_EQ(savedRows(), expected);
}
