/*
 * Exercises a standalone QueryPage against one of two servers: a simulator process that serves
 * three fixed stocks from reply files and any other code itself, or a capture server with canned
 * replies that records every request path. Tests type a code, press the query button and wait for
 * queryFinished. They then read the headline, the eleven-row detail grid, the chart picture, the
 * recent-look-up labels and the GBK history file. The history is written on another thread, so
 * tests that read it first wait until writingHistory() is false. Each test starts and ends without
 * a history file, and MessageRecorder collects the message boxes the page raises.
 */
#include "app/gui/query_page.h"
#include "market/stock_query.h"
#include "platform/charset.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "support/capture_server.h"
#include "support/message_recorder.h"
#include "support/quote_fixtures.h"
#include "support/raw_http_get.h"
#include "support/sim_process.h"
#include "support/test_env.h"
#include "tools/gui/search_history_window.h"
#include "ui/window_beside.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace {

// Upper bound for each wait on a query, a write or a download; the waits end as soon as their
// condition holds.
constexpr int kWaitMilliseconds = 20000;

const char* const kHistoryFile = "ssjl.ini";

std::string historyText() {
    // A missing file reads as empty text; the contents are converted from GBK so tests compare
    // UTF-8.
    return gbkToUtf8(readFile(programFile(kHistoryFile)).value_or(std::string()));
}

void writeHistory(const std::string& utf8) {
    ASSERT_TRUE(writeFileAtomic(programFile(kHistoryFile), utf8ToGbk(utf8)));
}

QColor rgb(int red, int green, int blue) {
    return QColor(red, green, blue);
}

// Stocks whose replies are fixed, so each has a known direction.
struct FixedStock {
    // Quote fields in order: code, name, price, change and change percent; the headline is drawn
    // from these.
    TencentFixture tencent;
    // Detail fields that fill the grid; their price may differ from the quote's, as it does for
    // every fixed stock.
    SinaFixture sina;
};

// Shared by every fixed stock, so grid values are the same whichever one is asked. Volume
// 123456789 shares shows as 123.46万手 (÷100 per lot, ÷10000), and amount 443212345 yuan as
// 44321.24万元.
SinaFixture detailOf(const std::string& code, const std::string& name) {
    return SinaFixture{
        .code = code,
        .name = name,
        .open = "3.70",
        .previousClose = "3.67",
        .price = "3.70",
        .high = "3.80",
        .low = "3.62",
        .bid = "3.69",
        .ask = "3.70",
        .volumeShares = "123456789",
        .amountYuan = "443212345.000",
        .date = "2024-05-10",
        .time = "15:00:03",
    };
}

// The sign of the change picks the headline arrow and colour; each of the three stocks covers one
// sign, while all three grids show the detail price 3.70 rather than the quoted price.
const FixedStock kRising = {{"sh600101", "上涨股份", "3.79", "0.12", "3.27"},
                            detailOf("sh600101", "上涨股份")};
const FixedStock kFalling = {{"sh600102", "下跌股份", "3.60", "-0.05", "-1.37"},
                             detailOf("sh600102", "下跌股份")};
const FixedStock kFlat = {{"sh600103", "平盘股份", "3.65", "0.00", "0.00"},
                          detailOf("sh600103", "平盘股份")};

class QueryPageTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::remove(programFile(kHistoryFile)); }
    void TearDown() override { std::filesystem::remove(programFile(kHistoryFile)); }

    // The simulator, serving the fixed stocks from files and every other code from its walk.
    void useSimulator(std::vector<std::string> extraArgs = {}) {
        std::string replies = makeTestFolder("replies");
        for (const FixedStock* stock : {&kRising, &kFalling, &kFlat}) {
            ASSERT_TRUE(writeFileAtomic(replies + "/q=" + stock->tencent.code,
                                        tencentReplyBytes(stock->tencent)));
            ASSERT_TRUE(writeFileAtomic(replies + "/list=" + stock->sina.code,
                                        sinaReplyBytes(stock->sina)));
        }
        // Extra arguments come first, such as the latency option of the slow-query test, then the
        // folder of reply files named by request path, for example q=sh600101.
        extraArgs.insert(extraArgs.end(), {"--replies", replies});
        m_sim = std::make_unique<SimProcess>(extraArgs);
        ASSERT_TRUE(m_sim->started());
        // Requests go to the simulator until m_base is destroyed along with the fixture.
        m_base = std::make_unique<ScopedDeployment>(&Deployment::serviceBase, m_sim->baseUrl());
    }

    // A loopback server that answers one stock and remembers every request.
    void useCaptureServer() {
        // sz000858 has a quote, a detail and both chart kinds; sh600104 has only a quote and a
        // daily chart; any other path, such as one for sh999998, has no canned reply.
        m_server = std::make_unique<CaptureServer>(cannedReplies({
            {"/q=sz000858", tencentReplyBytes({"sz000858", "五粮液", "150.10", "1.20", "0.81"})},
            {"/list=sz000858", sinaReplyBytes(detailOf("sz000858", "五粮液"))},
            {"/newchart/daily/n/sz000858.gif", tinyGifBytes()},
            {"/newchart/min/n/sz000858.gif", tinyGifBytes()},
            // Tencent knows this one; Sina answers nothing for it.
            {"/q=sh600104", tencentReplyBytes({"sh600104", "无明细股", "4.00", "0.00", "0.00"})},
            {"/newchart/daily/n/sh600104.gif", tinyGifBytes()},
        }));
        m_base = std::make_unique<ScopedDeployment>(&Deployment::serviceBase, m_server->url(""));
    }

    template <typename T> T* control(const char* name) {
        // Searches only under the page; a missing child is a non-fatal failure and yields null.
        auto* found = m_page.findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QLineEdit* codeBox() { return control<QLineEdit>("编辑框8"); }
    QLabel* nameLabel() { return control<QLabel>("个股名字标签3"); }
    QLineEdit* priceBox() { return control<QLineEdit>("个股价格标签3编辑框2"); }
    QLabel* changeLabel() { return control<QLabel>("个股涨幅及涨幅率标签1"); }
    QTableWidget* grid() { return control<QTableWidget>("高级表格1"); }
    QLabel* chart() { return control<QLabel>("图片框3"); }
    QComboBox* chartKind() { return control<QComboBox>("组合框1"); }
    QCheckBox* autoRefresh() { return control<QCheckBox>("选择框A1"); }
    QTimer* refreshTimer() { return control<QTimer>("个股时钟1"); }

    QString recentLabel(int k) {
        return control<QLabel>(("历史记录" + std::to_string(k)).c_str())->text();
    }
    QStringList recentLabels() {
        QStringList texts;
        for (int k = 1; k <= 5; ++k) {
            texts << recentLabel(k);
        }
        return texts;
    }

    QPushButton* queryButton() { return control<QPushButton>("超级按钮_配置管理_游戏控制_详情3"); }
    QLabel* statusLine() { return control<QLabel>("查询状态标签1"); }
    void clickQuery() { queryButton()->click(); }

    // Types the code, presses the query button and waits until the page has shown the outcome.
    void query(const QString& code) {
        codeBox()->setText(code);
        QSignalSpy finished(&m_page, &QueryPage::queryFinished);
        clickQuery();
        // The count is checked first because the signal may already have been emitted inside
        // click(), in which case wait() would see no new emission and time out.
        ASSERT_TRUE(finished.count() > 0 || finished.wait(kWaitMilliseconds)) << code.toStdString();
    }

    // The file is written off the window thread, after the page has shown the look-up.
    std::string historyOnceWritten() {
        // Returns at once when no write is running; otherwise it waits for the background write to
        // end before reading the file.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !m_page.writingHistory(); }, kWaitMilliseconds));
        return historyText();
    }

    // The price box is checked through the Text role and the labels through WindowText, because
    // those are the roles their text is drawn in.
    static QColor textColour(QWidget* widget, QPalette::ColorRole role) {
        return widget->palette().color(role);
    }

    std::unique_ptr<SimProcess> m_sim;
    std::unique_ptr<CaptureServer> m_server;
    std::unique_ptr<ScopedDeployment> m_base;
    MessageRecorder m_messages;
    // Declared last, so it is destroyed before the recorder, the address override and the servers
    // it may still be using.
    QueryPage m_page;
};

struct HeadlineCase {
    // The stock whose code is queried, followed by the expected name-label text, price text,
    // change text and the colour shared by price box and change label.
    const FixedStock* stock;
    const char* name;
    const char* price;
    const char* change;
    QColor colour;
};

TEST_F(QueryPageTest, HeadlineShowsRiseFallAndStandstill) {
    useSimulator();
    // Rising is pure red with ↑, falling is rgb(0, 128, 0) with ↓, flat is rgb(96, 96, 96) with no
    // arrow; the name label drops the two-letter prefix, so sh600101 becomes 上涨股份  600101.
    const HeadlineCase cases[] = {
        {&kRising, "上涨股份  600101", "3.79↑", "0.12（3.27%）", rgb(255, 0, 0)},
        {&kFalling, "下跌股份  600102", "3.60↓", "-0.05（-1.37%）", rgb(0, 128, 0)},
        {&kFlat, "平盘股份  600103", "3.65", "0.00（0.00%）", rgb(96, 96, 96)},
    };
    for (const auto& c : cases) {
        query(QString::fromStdString(c.stock->tencent.code));
        EXPECT_EQ(nameLabel()->text(), QString::fromUtf8(c.name));
        EXPECT_EQ(priceBox()->text(), QString::fromUtf8(c.price));
        EXPECT_EQ(changeLabel()->text(), QString::fromUtf8(c.change));
        EXPECT_EQ(textColour(priceBox(), QPalette::Text), c.colour) << c.name;
        EXPECT_EQ(textColour(changeLabel(), QPalette::WindowText), c.colour) << c.name;
    }
    EXPECT_TRUE(m_messages.messages().empty());
}

TEST_F(QueryPageTest, HeadlineFontsAreBoldHeiAtTheirDesignSizes) {
    // No query runs here: the fonts are set when the page is built.
    const std::pair<QWidget*, int> sizes[] = {
        {nameLabel(), 17}, {priceBox(), 29}, {changeLabel(), 14}};
    for (const auto& [widget, pixels] : sizes) {
        EXPECT_EQ(widget->font().family(), QStringLiteral("黑体"))
            << widget->objectName().toStdString();
        EXPECT_EQ(widget->font().pixelSize(), pixels);
        EXPECT_EQ(widget->font().weight(), QFont::Bold);
    }
}

struct CellExpectation {
    const char* value;
    // An empty colour means the item must carry no foreground role at all, not merely black text.
    std::optional<QColor> colour;
};

TEST_F(QueryPageTest, GridShowsLabelsValuesAndColours) {
    useSimulator();
    query(QString::fromStdString(kRising.tencent.code));
    // Price 3.70: high and previous close above it, low and bid below, open and ask equal.
    const CellExpectation expected[] = {
        {"上涨股份", std::nullopt},
        {"3.70", std::nullopt},
        {"3.80", rgb(255, 0, 0)},
        {"3.62", rgb(0, 164, 151)},
        {"3.70", rgb(0, 0, 0)},
        {"3.67", rgb(0, 164, 151)},
        {"3.69", rgb(0, 164, 151)},
        {"3.70", rgb(0, 0, 0)},
        {"123.46万手", std::nullopt},
        {"44321.24万元", std::nullopt},
        {"2024-05-10  15:00:03", std::nullopt},
    };
    // Captions come from the same list the page uses, so only rows 7 and 10 are spelt out below.
    std::vector<std::string> labels = detailLabels();
    QTableWidget* table = grid();
    ASSERT_EQ(table->rowCount(), 11);
    for (int row = 0; row < 11; ++row) {
        const CellExpectation& cell = expected[row];
        QTableWidgetItem* label = table->item(row, 0);
        QTableWidgetItem* value = table->item(row, 1);
        ASSERT_TRUE(label != nullptr && value != nullptr) << row;
        EXPECT_EQ(label->text(), QString::fromStdString(labels[static_cast<std::size_t>(row)]));
        EXPECT_EQ(value->text(), QString::fromUtf8(cell.value)) << row;
        QVariant foreground = value->data(Qt::ForegroundRole);
        EXPECT_EQ(foreground.isValid(), cell.colour.has_value()) << row;
        if (cell.colour) {
            EXPECT_EQ(value->foreground().color(), *cell.colour) << row;
        }
        // Only the price row, row 1, has a background set, on both its caption and its value.
        bool priceRow = row == 1;
        for (QTableWidgetItem* item : {label, value}) {
            EXPECT_EQ(item->data(Qt::BackgroundRole).isValid(), priceRow) << row;
        }
    }
    EXPECT_EQ(table->item(1, 0)->background().color(), rgb(208, 175, 76));
    EXPECT_EQ(table->item(1, 1)->background().color(), rgb(208, 175, 76));
    EXPECT_EQ(table->item(7, 0)->text(), QStringLiteral("竞卖价（卖一）"));
    // The time caption ends in a CRLF.
    EXPECT_EQ(table->item(10, 0)->text(), QStringLiteral("数据刷新时间：\r\n"));
    EXPECT_EQ(table->font().family(), QStringLiteral("黑体"));
    EXPECT_EQ(table->font().pixelSize(), 13);
}

TEST_F(QueryPageTest, GoodQueryFillsThePageRecordsItAndShowsTheChart) {
    useSimulator();
    // The chart frame stays hidden until a look-up has succeeded.
    ASSERT_TRUE(control<QFrame>("外形框1")->isHidden());
    query(QStringLiteral("sh601988"));
    EXPECT_EQ(nameLabel()->text(), QStringLiteral("中国银行  601988"));
    EXPECT_EQ(grid()->item(0, 1)->text(), QStringLiteral("中国银行"));
    // sh601988 is not a fixed stock, so the simulator answers it itself; each history line is
    // code, name and a trailing slash, ended by CRLF.
    EXPECT_EQ(historyOnceWritten(), "sh601988/中国银行/\r\n");
    EXPECT_EQ(recentLabels(), (QStringList{"中国银行", "", "", "", ""}));
    EXPECT_FALSE(chart()->pixmap().isNull());
    for (const char* name : {"外形框1", "组合框1", "标签_日常任务_玄冥神殿4", "选择框A1"}) {
        EXPECT_FALSE(control<QWidget>(name)->isHidden()) << name;
    }
    EXPECT_EQ(chartKind()->currentIndex(), 0);
    EXPECT_EQ(chartKind()->currentText(), QStringLiteral("日K线图"));
    // A good query does not start the clock while auto-refresh is unticked.
    EXPECT_FALSE(refreshTimer()->isActive());
    EXPECT_TRUE(m_messages.messages().empty());
}

TEST_F(QueryPageTest, HongKongCodeShowsHeadlineGridChartAndEntersTheHistory) {
    useSimulator();
    query(QStringLiteral("hk00700"));
    // Hong Kong codes keep their leading zeros once hk is dropped from the headline.
    EXPECT_EQ(nameLabel()->text(), QStringLiteral("腾讯控股  00700"));
    EXPECT_EQ(grid()->item(0, 1)->text(), QStringLiteral("腾讯控股"));
    EXPECT_TRUE(grid()->item(8, 1)->text().endsWith(QStringLiteral("万手")));
    // Row 10 holds the detail time; for this market its date contains a slash.
    EXPECT_TRUE(grid()->item(10, 1)->text().contains(QLatin1Char('/')));
    EXPECT_FALSE(chart()->pixmap().isNull());
    EXPECT_EQ(historyOnceWritten(), "hk00700/腾讯控股/\r\n");
    EXPECT_TRUE(m_messages.messages().empty());
}

// The grid must not keep the previous stock's values under a headline that names another.
TEST_F(QueryPageTest, StockWithoutSinaDetailShowsHeadlineAndAGridThatSaysSo) {
    useCaptureServer();
    query(QStringLiteral("sz000858"));
    // The first query fills the grid, so the second can show whether old values are cleared.
    ASSERT_EQ(grid()->item(0, 1)->text(), QStringLiteral("五粮液"));
    query(QStringLiteral("sh600104"));
    EXPECT_EQ(nameLabel()->text(), QStringLiteral("无明细股  600104"));
    EXPECT_EQ(grid()->item(0, 1)->text(), QStringLiteral("暂无明细行情"));
    // Row 0 says no detail exists, and every value below it is emptied.
    for (int row = 1; row < 11; ++row) {
        EXPECT_TRUE(grid()->item(row, 1)->text().isEmpty()) << row;
    }
    // The Tencent quote alone is enough for the stock to enter the history.
    EXPECT_EQ(recentLabel(1), QStringLiteral("无明细股"));
    // The daily chart is still fetched for it, and nothing is asked after that.
    EXPECT_EQ(requestPaths(*m_server).back(), "/newchart/daily/n/sh600104.gif");
    EXPECT_TRUE(m_messages.messages().empty());
}

// The service's 545 × 300 picture is larger than the box: it is shown whole, scaled down
// smoothly with its proportions kept, never as a cropped middle.
TEST_F(QueryPageTest, ChartsAreShownWholeAndScaledSmoothly) {
    useSimulator();
    query(QStringLiteral("sh601988"));
    // No quote is asked for in between, so the chart is drawn from the same prices again.
    RawResponse gif = rawHttpGet(m_sim->port(), "/newchart/daily/n/sh601988.gif");
    QImage served = QImage::fromData(QByteArray::fromStdString(gif.body));
    ASSERT_EQ(served.size(), QSize(545, 300));
    QSize box = chart()->size();
    QImage expected = served.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage shown = chart()->pixmap().toImage();
    EXPECT_EQ(shown.size(), expected.size());
    // With the proportions kept, one side fills the box and the other fits inside it.
    EXPECT_TRUE(shown.width() == box.width() || shown.height() == box.height());
    // Both are converted to one format so that only the pixels are compared.
    EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32),
              expected.convertToFormat(QImage::Format_RGB32));
}

TEST_F(QueryPageTest, EmptyCodeShowsTheMessageAndAsksNothing) {
    useCaptureServer();
    // No message is shown by query() itself; the single recorded message comes from the page.
    query(QString());
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].title, QStringLiteral("提示"));
    EXPECT_EQ(m_messages.messages()[0].text, QStringLiteral("不可为空，请输入股票代码"));
    EXPECT_EQ(m_messages.messages()[0].buttons, QStringList{QStringLiteral("确定")});
    EXPECT_FALSE(m_messages.messages()[0].keepOnTop);
    // The headline keeps its design text.
    EXPECT_EQ(nameLabel()->text(), QStringLiteral("个股行情  123456"));
    // A query that does run afterwards finds the server untouched before it.
    query(QStringLiteral("sz000858"));
    EXPECT_EQ(requestPaths(*m_server),
              (std::vector<std::string>{"/q=sz000858", "/list=sz000858",
                                        "/newchart/daily/n/sz000858.gif"}));
}

TEST_F(QueryPageTest, CodeWithoutQuoteMarksThePageAsEarlierAndSaysTheCodeMayBeWrong) {
    useSimulator();
    query(QStringLiteral("sh601988"));
    const QString name = nameLabel()->text();
    const QString price = priceBox()->text();
    const QString change = changeLabel()->text();
    const QString gridName = grid()->item(0, 1)->text();
    const QString gridPrice = grid()->item(1, 1)->text();
    // cacheKey identifies the pixmap object, so an equal key later means the picture was not
    // replaced.
    const qint64 picture = chart()->pixmap().cacheKey();
    const std::string history = historyOnceWritten();
    // A missing digit, an upper-case prefix, no prefix and a trailing letter: each must leave
    // every earlier value in place, including the chart pixmap and the history file, while the
    // name label and status line mark the result as earlier.
    for (const char* code : {"sh60198", "SH601988", "601988", "sh601988x"}) {
        // Cleared so that each code is checked for exactly one message of its own.
        m_messages.clear();
        query(QString::fromUtf8(code));
        ASSERT_EQ(m_messages.messages().size(), 1u) << code;
        EXPECT_EQ(m_messages.messages()[0].title, QStringLiteral("提示"));
        EXPECT_TRUE(m_messages.messages()[0].text.contains(QStringLiteral("股票代码"))) << code;
        EXPECT_TRUE(m_messages.messages()[0].text.contains(QStringLiteral("前缀"))) << code;
        EXPECT_EQ(nameLabel()->text(), QStringLiteral("上次结果：") + name) << code;
        EXPECT_TRUE(statusLine()->text().contains(QString::fromUtf8(code))) << code;
        EXPECT_TRUE(statusLine()->text().contains(QStringLiteral("上次结果"))) << code;
        EXPECT_EQ(priceBox()->text(), price) << code;
        EXPECT_EQ(changeLabel()->text(), change) << code;
        EXPECT_EQ(grid()->item(0, 1)->text(), gridName) << code;
        EXPECT_EQ(grid()->item(1, 1)->text(), gridPrice) << code;
        EXPECT_EQ(chart()->pixmap().cacheKey(), picture) << code;
        EXPECT_EQ(historyOnceWritten(), history) << code;
    }
}

// Auto-refresh looks up the same stock every 5 s; the file stays as it is.
TEST_F(QueryPageTest, TheHistoryFileIsWrittenOnlyWhenItsContentChanges) {
    useSimulator();
    query(QStringLiteral("sh601988"));
    ASSERT_EQ(historyOnceWritten(), "sh601988/中国银行/\r\n");
    struct stat first {};
    ASSERT_EQ(::stat(programFile(kHistoryFile).c_str(), &first), 0);
    query(QStringLiteral("sh601988"));
    // The unchanged history is detected before any write starts, so no write is under way right
    // after the query.
    EXPECT_FALSE(m_page.writingHistory());
    // Gives a write time to happen before the file is checked again.
    QTest::qWait(100);
    struct stat second {};
    ASSERT_EQ(::stat(programFile(kHistoryFile).c_str(), &second), 0);
    // The test takes an unchanged inode as showing that the file was not replaced.
    EXPECT_EQ(second.st_ino, first.st_ino);
    // A new stock changes it, and it is written again.
    query(QStringLiteral("sz000858"));
    EXPECT_EQ(historyOnceWritten(), "sh601988/中国银行/\r\nsz000858/五粮液/\r\n");
}

TEST_F(QueryPageTest, LookingUpABAKeepsOneLineEachWithTheLatestLast) {
    useSimulator();
    for (const char* code : {"sh601988", "sz000858", "sh601988"}) {
        query(QString::fromUtf8(code));
    }
    // A, B, A: the first A line is removed and A is appended, so the file holds B then A; the
    // labels read it newest first.
    EXPECT_EQ(historyOnceWritten(), "sz000858/五粮液/\r\nsh601988/中国银行/\r\n");
    EXPECT_EQ(recentLabels(), (QStringList{"中国银行", "五粮液", "", "", ""}));
}

struct HistoryCase {
    const char* what;
    const char* before;
    const char* after;
};

TEST_F(QueryPageTest, RecordingRewritesTheFileByItsRules) {
    useSimulator();
    const HistoryCase cases[] = {
        {"a renamed stock gets a second line", "sh601988/中行/\r\n",
         "sh601988/中行/\r\nsh601988/中国银行/\r\n"},
        {"blank lines vanish, lines without two slashes stay",
         "\r\nbroken line\r\n\r\nsz000858/五粮液/\r\n\r\nsh600519/贵州茅台\r\n",
         "broken line\r\nsz000858/五粮液/\r\nsh600519/贵州茅台\r\nsh601988/中国银行/\r\n"},
        {"a repeated look-up moves to the end", "sh601988/中国银行/\r\nsz000858/五粮液/\r\n",
         "sz000858/五粮液/\r\nsh601988/中国银行/\r\n"},
    };
    for (const auto& c : cases) {
        writeHistory(c.before);
        // Reloads the history just written, so the page rewrites from that text rather than from
        // what it held before.
        m_page.pageShown();
        query(QStringLiteral("sh601988"));
        EXPECT_EQ(historyOnceWritten(), c.after) << c.what;
    }
}

TEST_F(QueryPageTest, FewerThanFiveEntriesLeaveTheOtherLabelsEmptyAndInert) {
    useCaptureServer();
    writeHistory("sh601988/中国银行/\r\nsz000858/五粮液/\r\n");
    m_page.pageShown();
    EXPECT_EQ(recentLabels(), (QStringList{"五粮液", "中国银行", "", "", ""}));
    codeBox()->setText(QStringLiteral("sz000858"));
    for (const char* name : {"历史记录3", "历史记录5"}) {
        // Labels 3 and 5 have no entry: pressing them neither changes the code box nor starts a
        // look-up.
        QTest::mousePress(control<QLabel>(name), Qt::LeftButton);
    }
    EXPECT_EQ(codeBox()->text(), QStringLiteral("sz000858"));
    query(QStringLiteral("sz000858"));
    // Three requests are just those of the final query.
    EXPECT_EQ(requestPaths(*m_server).size(), 3u);
    EXPECT_TRUE(m_messages.messages().empty());
}

TEST_F(QueryPageTest, PressingTheThirdLabelLooksItUpAndMovesItFirst) {
    useSimulator();
    writeHistory("sh601988/中国银行/\r\nsz000858/五粮液/\r\nsh000001/上证指数/\r\n"
                 "sh600519/贵州茅台/\r\nsz000001/平安银行/\r\n");
    // Shown and active so that the focus check at the end reflects the real focus.
    m_page.show();
    m_page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_page));
    m_page.pageShown();
    EXPECT_EQ(recentLabels(),
              (QStringList{"平安银行", "贵州茅台", "上证指数", "五粮液", "中国银行"}));
    QSignalSpy finished(&m_page, &QueryPage::queryFinished);
    // Pressing a label puts its code in the box and starts the look-up without the button.
    QTest::mousePress(control<QLabel>("历史记录3"), Qt::LeftButton);
    EXPECT_EQ(codeBox()->text(), QStringLiteral("sh000001"));
    ASSERT_TRUE(finished.wait(kWaitMilliseconds));
    EXPECT_EQ(nameLabel()->text(), QStringLiteral("上证指数  000001"));
    // The label's entry becomes newest, and the entries that were newer than it shift down one
    // label.
    EXPECT_EQ(recentLabels(),
              (QStringList{"上证指数", "平安银行", "贵州茅台", "五粮液", "中国银行"}));
    // After the look-up, focus rests on the chart.
    EXPECT_EQ(QApplication::focusWidget(), chart());
}

TEST_F(QueryPageTest, ALongNameIsElidedAndTheTooltipNamesTheWholeEntry) {
    // The long name is older, so it lands in label 2 and the short one in label 1.
    writeHistory("sh688981/中芯国际集成电路制造有限公司/\r\nsh601988/中国银行/\r\n");
    m_page.pageShown();
    auto* label = control<QLabel>("历史记录2");
    EXPECT_TRUE(label->text().endsWith(QStringLiteral("…"))) << label->text().toStdString();
    // The elided text must fit within the label's width.
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
    // The tooltip joins the full name and the full code, prefix included, with two spaces.
    EXPECT_EQ(label->toolTip(), QStringLiteral("中芯国际集成电路制造有限公司  sh688981"));
    EXPECT_EQ(recentLabel(1), QStringLiteral("中国银行"));
    // Labels with no entry carry no tooltip.
    EXPECT_EQ(control<QLabel>("历史记录3")->toolTip(), QString());
}

// "更多" opens the whole history beside the main window; it follows later look-ups and Esc
// closes it.
TEST_F(QueryPageTest, HistoryWindowOpensBesideFollowsLookUpsAndClosesOnEscape) {
    useSimulator();
    writeHistory("sh601988/中国银行/\r\n");
    // A fixed geometry gives a known owner rectangle for the placement check.
    m_page.setGeometry(40, 40, 800, 480);
    m_page.show();
    m_page.pageShown();
    QTest::mousePress(control<QLabel>("更多历史记录6"), Qt::LeftButton);
    SearchHistoryWindow* window = nullptr;
    // The history window is found by type among top-level widgets; the first match is kept.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        window = window != nullptr ? window : qobject_cast<SearchHistoryWindow*>(widget);
    }
    ASSERT_NE(window, nullptr);
    QPointer<SearchHistoryWindow> open(window);
    QRect owner = m_page.frameGeometry();
    QRect screen = m_page.screen()->availableGeometry();
    // The expected place is computed with the same placement helper from the page's frame and the
    // screen's available area.
    ScreenRect beside =
        besideWindow({owner.x(), owner.y(), owner.width(), owner.height()}, window->width(),
                     window->height(), {screen.x(), screen.y(), screen.width(), screen.height()});
    EXPECT_EQ(window->pos(), QPoint(beside.left, beside.top));
    auto* list = window->findChild<QTableWidget*>(QStringLiteral("超级列表框1"));
    ASSERT_EQ(list->rowCount(), 1);

    query(QStringLiteral("sz000858"));
    ASSERT_EQ(list->rowCount(), 2);
    // The new look-up is added as row 1, with the stock name in column 2.
    EXPECT_EQ(list->item(1, 2)->text(), QStringLiteral("五粮液"));

    QTest::keyClick(list, Qt::Key_Escape);
    // The guarded pointer becomes null once the window is deleted, so Esc must both close and
    // destroy it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, kWaitMilliseconds));
}

TEST_F(QueryPageTest, ChartFollowsTheSelectionForWhateverCodeTheBoxHolds) {
    useCaptureServer();
    ASSERT_EQ(chartKind()->currentIndex(), 0);
    codeBox()->setText(QStringLiteral("sz000858"));
    // Choosing index 3 downloads the minute chart for the code in the box at once, with no query.
    chartKind()->setCurrentIndex(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chart()->pixmap().isNull(); }, kWaitMilliseconds));
    // The canned picture is 1 × 1 and stays 1 × 1: pictures smaller than the box are not enlarged.
    EXPECT_EQ(chart()->pixmap().size(), QSize(1, 1));
    EXPECT_EQ(requestPaths(*m_server), std::vector<std::string>{"/newchart/min/n/sz000858.gif"});

    // An empty box asks for the bare path and the failed download empties the picture.
    codeBox()->clear();
    // Asks for the chart again without touching the quote.
    control<QPushButton>("查询图片按钮1")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return chart()->pixmap().isNull(); }, kWaitMilliseconds));
    EXPECT_EQ(requestPaths(*m_server).back(), "/newchart/min/n/.gif");
    chartKind()->setCurrentIndex(0);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return requestPaths(*m_server).size() == 3; }, kWaitMilliseconds));
    EXPECT_EQ(requestPaths(*m_server).back(), "/newchart/daily/n/.gif");
}

TEST_F(QueryPageTest, AutoRefreshRunsEveryFiveSecondsOnlyWhileChecked) {
    useCaptureServer();
    query(QStringLiteral("sz000858"));
    autoRefresh()->click();
    EXPECT_TRUE(refreshTimer()->isActive());
    EXPECT_EQ(refreshTimer()->interval(), 5000);

    // The tick itself, sooner than five seconds so the test need not wait for it.
    QSignalSpy finished(&m_page, &QueryPage::queryFinished);
    // Restarting at 20 ms brings the next tick forward; afterwards the interval reads 5000 again,
    // so the page itself sets the clock back to five seconds.
    refreshTimer()->start(20);
    ASSERT_TRUE(finished.wait(kWaitMilliseconds));
    // Three requests for the query and three for the tick.
    EXPECT_EQ(requestPaths(*m_server).size(), 6u);
    EXPECT_TRUE(refreshTimer()->isActive());
    EXPECT_EQ(refreshTimer()->interval(), 5000);

    autoRefresh()->click();
    EXPECT_FALSE(refreshTimer()->isActive());
}

TEST_F(QueryPageTest, TicksWhileUncheckedDoNothing) {
    useCaptureServer();
    // Showing the page starts the clock even while auto-refresh is unticked, so ticks must do
    // nothing on their own.
    m_page.pageShown();
    EXPECT_TRUE(refreshTimer()->isActive());
    EXPECT_EQ(refreshTimer()->interval(), 5000);
    QSignalSpy ticks(refreshTimer(), &QTimer::timeout);
    // Ticks every 10 ms; at least three are awaited.
    refreshTimer()->start(10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks.count() >= 3; }, kWaitMilliseconds));
    refreshTimer()->stop();
    // Had a tick started a look-up, this one would be dropped or find more requests before it.
    query(QStringLiteral("sz000858"));
    EXPECT_EQ(requestPaths(*m_server).size(), 3u);
}

// The requests run off the user-interface thread, so the user can ask again while one is out:
// the button says it is busy and takes no click, and Enter in the code box waits its turn and
// then runs with what the box holds.
TEST_F(QueryPageTest, AQueryAskedForWhileOneRunsRunsWhenItEnds) {
    useCaptureServer();
    QSignalSpy finished(&m_page, &QueryPage::queryFinished);
    codeBox()->setText(QStringLiteral("sh600104"));
    // Enter in the code box starts a query just as the button does.
    QTest::keyClick(codeBox(), Qt::Key_Return);
    EXPECT_FALSE(queryButton()->isEnabled());
    EXPECT_EQ(queryButton()->text(), QStringLiteral("查询中…"));
    EXPECT_EQ(control<QFrame>("外形框1")->cursor().shape(), Qt::BusyCursor);
    codeBox()->setText(QStringLiteral("sz000858"));
    QTest::keyClick(codeBox(), Qt::Key_Return);
    // While the first query is out, the second has not run and the headline keeps its design text.
    EXPECT_EQ(nameLabel()->text(), QStringLiteral("个股行情  123456"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 2; }, kWaitMilliseconds));
    // The waiting query ran second, using the box's text, so its stock is what remains shown.
    EXPECT_EQ(nameLabel()->text(), QStringLiteral("五粮液  000858"));
    EXPECT_TRUE(queryButton()->isEnabled());
    EXPECT_EQ(queryButton()->text(), QStringLiteral("查询 "));
    EXPECT_NE(control<QFrame>("外形框1")->cursor().shape(), Qt::BusyCursor);
    // Gives any extra query time to start, so none must follow the two.
    QTest::qWait(300);
    EXPECT_EQ(finished.count(), 2);
    // The order shows the second query began only after the first had asked all three paths.
    EXPECT_EQ(requestPaths(*m_server),
              (std::vector<std::string>{"/q=sh600104", "/list=sh600104",
                                        "/newchart/daily/n/sh600104.gif", "/q=sz000858",
                                        "/list=sz000858", "/newchart/daily/n/sz000858.gif"}));
}

TEST_F(QueryPageTest, ASlowQueryShowsItIsBusyUntilItEnds) {
    // The simulator's replies are delayed, so the check 300 ms into the query finds it still
    // running.
    useSimulator({"--latency", "600"});
    QSignalSpy finished(&m_page, &QueryPage::queryFinished);
    codeBox()->setText(QStringLiteral("sh601988"));
    clickQuery();
    QTest::qWait(300);
    EXPECT_FALSE(queryButton()->isEnabled());
    EXPECT_EQ(queryButton()->text(), QStringLiteral("查询中…"));
    clickQuery(); // a disabled button takes no click
    ASSERT_TRUE(finished.wait(kWaitMilliseconds));
    EXPECT_TRUE(queryButton()->isEnabled());
    EXPECT_EQ(nameLabel()->text(), QStringLiteral("中国银行  601988"));
    QTest::qWait(300);
    // The click on the disabled button started nothing.
    EXPECT_EQ(finished.count(), 1);
}

// Auto-refresh of a failing code: one notice, then only the status line, until the user asks.
TEST_F(QueryPageTest, AutoRefreshShowsAFailureNoticeOnceUntilTheUserAsks) {
    useCaptureServer();
    query(QStringLiteral("sz000858"));
    autoRefresh()->click();
    // sh999998 has no canned reply; this failure, asked by the user, raises the single notice.
    query(QStringLiteral("sh999998"));
    ASSERT_EQ(m_messages.messages().size(), 1u);
    QSignalSpy finished(&m_page, &QueryPage::queryFinished);
    // Two ticks of the same failing code add no notice.
    for (int tick = 1; tick <= 2; ++tick) {
        refreshTimer()->start(20);
        ASSERT_TRUE(finished.wait(kWaitMilliseconds)) << tick;
    }
    EXPECT_EQ(m_messages.messages().size(), 1u);
    std::vector<std::string> paths = requestPaths(*m_server);
    // One look-up by the user and one for each tick.
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/q=sh999998"), 3);
    EXPECT_TRUE(statusLine()->text().contains(QStringLiteral("sh999998")));
    // A query asked by the user shows the notice again.
    query(QStringLiteral("sh999998"));
    EXPECT_EQ(m_messages.messages().size(), 2u);
    // A quote clears the line and the next failure is news again.
    query(QStringLiteral("sz000858"));
    EXPECT_TRUE(statusLine()->text().isEmpty());
}

TEST_F(QueryPageTest, NoTickQueriesWhileTheUserTypesANewCode) {
    useCaptureServer();
    query(QStringLiteral("sz000858"));
    autoRefresh()->click();
    // The box no longer holds the code last asked, so ticks skip their look-up.
    codeBox()->setText(QStringLiteral("sz00"));
    QSignalSpy ticks(refreshTimer(), &QTimer::timeout);
    refreshTimer()->start(10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks.count() >= 3; }, kWaitMilliseconds));
    QTest::qWait(100);
    // Only the first query's three requests were sent.
    EXPECT_EQ(requestPaths(*m_server).size(), 3u);
    // Back to the code asked for, the clock refreshes it again.
    codeBox()->setText(QStringLiteral("sz000858"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return requestPaths(*m_server).size() >= 6; }, kWaitMilliseconds));
    // Stopped so no tick runs while the fixture is torn down.
    refreshTimer()->stop();
}

// The page's end stops its look-up: nothing more is asked and nothing is recorded.
TEST_F(QueryPageTest, PageDestroyedDuringALookUpStopsItAndRecordsNothing) {
    useCaptureServer();
    // A page of its own, so it can be destroyed in the middle of a look-up without touching
    // m_page.
    auto page = std::make_unique<QueryPage>();
    page->findChild<QLineEdit*>(QStringLiteral("编辑框8"))->setText(QStringLiteral("sz000858"));
    page->findChild<QPushButton*>(QStringLiteral("超级按钮_配置管理_游戏控制_详情3"))->click();
    // Destroyed straight after the click, while its requests are still under way.
    page.reset();
    // Whatever had been asked by then is the baseline; nothing may be added after it.
    std::size_t asked = requestPaths(*m_server).size();
    QTest::qWait(300);
    EXPECT_EQ(requestPaths(*m_server).size(), asked);
    EXPECT_TRUE(historyText().empty());
}

TEST_F(QueryPageTest, TheCodeBoxTakesAPastedCodeAndItsClipboardShortcutsWork) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard holds a code among other text, punctuation and a CRLF; pasting keeps only the
    // code.
    clipboard->setText(QStringLiteral("代码：hk00700。\r\n"));
    codeBox()->setFocus();
    QTest::keyClick(codeBox(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(codeBox(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(codeBox()->text(), QStringLiteral("hk00700"));
    QTest::keyClick(codeBox(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(codeBox(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("hk00700"));
    // Typing replaces the selected text, and the hyphen is refused, leaving sz0.
    QTest::keyClicks(codeBox(), QStringLiteral("sz-0"));
    EXPECT_EQ(codeBox()->text(), QStringLiteral("sz0"));
}

TEST_F(QueryPageTest, FocusFrameMarksTheCodeBoxAndThePriceBoxPassesFocusOn) {
    // Shown by hand, because the frame stays hidden until a successful look-up.
    control<QFrame>("外形框1")->show();
    m_page.show();
    m_page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_page));
    // This frame shows only while the code box has focus.
    auto* frame = control<QFrame>("装饰框3");
    codeBox()->setFocus();
    EXPECT_TRUE(frame->isVisible());
    control<QPushButton>("超级按钮_配置管理_游戏控制_详情3")->setFocus();
    EXPECT_FALSE(frame->isVisible());
    // Focus sent to the price box moves on to the code box.
    priceBox()->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), codeBox());
    EXPECT_TRUE(frame->isVisible());
}

// A history file that cannot be written (a full disk; here a folder stands in its place) is
// told once, not at every look-up, and told again after a save has worked in between.
TEST_F(QueryPageTest, HistoryThatCannotBeSavedIsToldOnce) {
    useSimulator();
    // A directory at the history file's path makes every write fail.
    std::filesystem::create_directory(programFile(kHistoryFile));
    // The file is written beside the window thread, so each step waits for its write.
    query(QStringLiteral("sh600101"));
    // Waits for the failed background write to raise its notice.
    QTRY_COMPARE(m_messages.messages().size(), 1u);
    query(QStringLiteral("sh600102"));
    // Gives a second failed write time to raise a notice, so that none must appear.
    QTest::qWait(200);
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_TRUE(m_messages.messages()[0].text.startsWith(QStringLiteral("搜索记录未能保存")));
    // The recent-look-up labels follow the look-up even though it could not be saved.
    EXPECT_EQ(recentLabel(1), QStringLiteral("下跌股份"));
    std::filesystem::remove(programFile(kHistoryFile));
    query(QStringLiteral("sh600103"));
    // This save works, so the next failure is told again.
    QTRY_VERIFY(std::filesystem::is_regular_file(programFile(kHistoryFile)));
    std::filesystem::remove(programFile(kHistoryFile));
    std::filesystem::create_directory(programFile(kHistoryFile));
    query(QStringLiteral("sh600101"));
    // After the save that worked, a failure raises a second notice.
    QTRY_COMPARE(m_messages.messages().size(), 2u);
}

} // namespace
