/*
 * Checks how a stock query turns quote replies into a headline and an eleven-row detail grid, and
 * how fetchStockQuery drives its requests. The pure tests pass fixture bytes through
 * parseTencentReply or parseSinaReply. They then compare the output of stockHeadline,
 * detailLabels, detailRows and missingDetailRows with exact strings and colours. The fetch tests
 * point Deployment::serviceBase at a loopback CaptureServer that holds canned bodies per path,
 * then check both the result and the recorded request paths. Tencent is asked first, Sina second
 * and the chart last, and a Tencent step that yields no quote stops the rest.
 */
#include "market/quote.h"
#include "market/quote_urls.h"
#include "market/stock_query.h"
#include "platform/charset.h"
#include "support/capture_server.h"
#include "support/quote_fixtures.h"
#include "support/test_env.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Builds a Tencent reply for the fixed code sh601988 in which only change, percent and price vary.
// A parse failure is flagged by EXPECT_TRUE, but the test then goes on with a default Quote, so
// later checks fail with the case's message instead of crashing.
Quote tencentQuote(const std::string& change, const std::string& percent,
                   const std::string& price) {
    auto quote =
        parseTencentReply(tencentReplyBytes({"sh601988", "中国银行", price, change, percent}));
    EXPECT_TRUE(quote.has_value());
    return quote.value_or(Quote{});
}

// The price 5.50 lies between the high 5.52 and the low 5.46, and it equals the open and the ask,
// so every comparison colour appears. The previous close 5.51 differs from the price, which shows
// that its colour comes from comparing it with the price.
const SinaFixture kBankDetail = {
    .code = "sh601988",
    .name = "中国银行",
    .open = "5.50",
    .previousClose = "5.51",
    .price = "5.50",
    .high = "5.52",
    .low = "5.46",
    .bid = "5.49",
    .ask = "5.50",
    .volumeShares = "123456789",
    .amountYuan = "443212345.000",
    .date = "2024-05-10",
    .time = "15:00:03",
};

// One expected headline: the three input strings, then the price text with its arrow, the change
// text and the colour.
struct HeadlineCase {
    std::string change;
    std::string percent;
    std::string price;
    std::string priceText;
    std::string changeText;
    Rgb colour;
};

// The sign of the change picks the arrow and the colour: positive gives an up arrow and red,
// negative a down arrow and green. Zero, a positive change as small as 0.00000001, and empty
// fields all give no arrow and grey. The change text keeps the raw input strings, so empty input
// leaves only the brackets and the percent sign.
TEST(StockHeadline, ArrowAndColourFollowTheChange) {
    const HeadlineCase cases[] = {
        {"0.12", "3.27", "3.79", "3.79↑", "0.12（3.27%）", rgbOf(255, 0, 0)},
        {"-0.05", "-1.37", "3.60", "3.60↓", "-0.05（-1.37%）", rgbOf(0, 128, 0)},
        {"-0.01", "-0.27", "3.64", "3.64↓", "-0.01（-0.27%）", rgbOf(0, 128, 0)},
        {"0.00", "0.00", "3.65", "3.65", "0.00（0.00%）", rgbOf(96, 96, 96)},
        {"0.00000001", "0.00", "3.65", "3.65", "0.00000001（0.00%）", rgbOf(96, 96, 96)},
        {"", "", "3.65", "3.65", "（%）", rgbOf(96, 96, 96)},
    };
    for (const auto& c : cases) {
        StockHeadline headline = stockHeadline(tencentQuote(c.change, c.percent, c.price));
        // The name text is the name, two spaces, then the code without its two-letter market
        // prefix, so sh601988 becomes 601988.
        EXPECT_EQ(headline.nameText, "中国银行  601988") << c.change;
        EXPECT_EQ(headline.priceText, c.priceText) << c.change;
        EXPECT_EQ(headline.changeText, c.changeText) << c.change;
        EXPECT_EQ(headline.colour, c.colour) << c.change;
    }
}

// The list is compared exactly, including the one label with no trailing colon and the last one
// ending in CRLF, so tidying these strings fails here.
TEST(DetailLabels, ElevenPiecesOfTheDesignTextKeepTheirOddities) {
    std::vector<std::string> expected = {
        "股票名字：",   "当前价格：",   "今日最高价：",       "今日最低价：",
        "今日开盘价：", "昨日收盘价：", "竞买价（买一）：",   "竞卖价（卖一）",
        "成交量：",     "成交额：",     "数据刷新时间：\r\n",
    };
    EXPECT_EQ(detailLabels(), expected);
}

// Expected value text and value colour of one grid row; nullopt means the row must carry no colour
// at all.
struct RowExpectation {
    std::string value;
    std::optional<Rgb> colour;
};

// Rows 2 to 7 are coloured by comparing each value with the current price: red above it, teal
// below, black when equal. The name, price, volume, amount and time rows stay uncoloured. Volume
// 123456789 shares divided by 100 and then by 10000 gives 123.4567, which shows as 123.46.
TEST(DetailRows, ValuesAndComparisonColoursAgainstTheCurrentPrice) {
    auto sina = parseSinaReply(sinaReplyBytes(kBankDetail));
    ASSERT_TRUE(sina.has_value());
    constexpr Rgb kRed = rgbOf(255, 0, 0);
    constexpr Rgb kTeal = rgbOf(0, 164, 151);
    constexpr Rgb kBlack = rgbOf(0, 0, 0);
    const RowExpectation expected[] = {
        {"中国银行", std::nullopt},
        {"5.50", std::nullopt},
        {"5.52", kRed},   // high above the price
        {"5.46", kTeal},  // low below it
        {"5.50", kBlack}, // open equal to it
        {"5.51", kRed},   // previous close, compared with the price and not with itself
        {"5.49", kTeal},
        {"5.50", kBlack},
        {"123.46万手", std::nullopt},
        {"44321.24万元", std::nullopt},
        {"2024-05-10  15:00:03", std::nullopt},
    };
    std::vector<DetailRow> rows = detailRows(*sina);
    ASSERT_EQ(rows.size(), std::size(expected));
    std::vector<std::string> labels = detailLabels();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].label, labels[i]) << i;
        EXPECT_EQ(rows[i].value, expected[i].value) << i;
        EXPECT_EQ(rows[i].valueColour, expected[i].colour) << i;
        // Only row 1, the current price, has a background colour.
        EXPECT_EQ(rows[i].background,
                  i == 1 ? std::optional<Rgb>(rgbOf(208, 175, 76)) : std::nullopt)
            << i;
    }
}

TEST(DetailRows, HongKongQuoteFillsTheGridByTheSameRules) {
    // A hand-written hk00700 reply, encoded to GBK the way the service sends it, goes through the
    // same parser as the A-share fixtures.
    auto sina = parseSinaReply(utf8ToGbk(
        "var hq_str_hk00700=\"TENCENT,腾讯控股,379.000,378.800,383.600,376.200,380.200,1.400,"
        "0.370,380.000,380.200,6025330416.000,15830329,14.659,0.908,417.600,260.200,2024/05/10,"
        "16:08\";\n"));
    ASSERT_TRUE(sina.has_value());
    const std::vector<std::string> expected = {
        "腾讯控股",
        "380.20",
        "383.60",
        "376.20",
        "379.00",
        "378.80",
        "380.00",
        "380.20",
        "15.83万手",
        "602533.02万元",
        "2024/05/10  16:08",
    };
    // The grid keeps two decimals for prices, turns volume 15830329 into 15.83, and joins the date
    // and time with two spaces. High 383.60 above price 380.20 is red, and low 376.20 is teal.
    std::vector<DetailRow> rows = detailRows(*sina);
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].value, expected[i]) << i;
    }
    EXPECT_EQ(rows[2].valueColour, (rgbOf(255, 0, 0)));
    EXPECT_EQ(rows[3].valueColour, (rgbOf(0, 164, 151)));
}

// With no detail, all eleven labels stay, the notice text fills only the first value, and every
// other value is empty with no colour or background.
TEST(DetailRows, MissingDetailKeepsTheLabelsAndSaysSo) {
    std::vector<DetailRow> rows = missingDetailRows();
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[0].value, "暂无明细行情");
    std::vector<std::string> labels = detailLabels();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].label, labels[i]) << i;
        EXPECT_EQ(rows[i].value.empty(), i != 0) << i;
        EXPECT_FALSE(rows[i].valueColour.has_value()) << i;
        EXPECT_FALSE(rows[i].background.has_value()) << i;
    }
}

// Fields that are not numbers read as zero. A high of "--" shows as 0.00 and, being below price
// 5.50, is teal; an empty volume shows as 0 with its unit.
TEST(DetailRows, TextThatIsNoNumberShowsAsZeroBelowThePrice) {
    SinaFixture broken = kBankDetail;
    broken.high = "--";
    broken.volumeShares = "";
    auto sina = parseSinaReply(sinaReplyBytes(broken));
    ASSERT_TRUE(sina.has_value());
    std::vector<DetailRow> rows = detailRows(*sina);
    EXPECT_EQ(rows[2].value, "0.00");
    EXPECT_EQ(rows[2].valueColour, (rgbOf(0, 164, 151)));
    EXPECT_EQ(rows[8].value, "0万手");
}

// The three services on one loopback server that remembers what was asked.
class StockQueryFetch : public ::testing::Test {
protected:
    // m_base is cleared first, so the previous override is undone before a new one is set up for
    // the new server. Every service then uses this one server's base URL.
    void serve(std::map<std::string, std::string> bodies) {
        m_base.reset();
        m_server = std::make_unique<CaptureServer>(cannedReplies(std::move(bodies)));
        m_base = std::make_unique<ScopedDeployment>(&Deployment::serviceBase, m_server->url(""));
    }

    // Members are destroyed in reverse order, so the override on m_base ends before its server in
    // m_server goes away.
    std::unique_ptr<CaptureServer> m_server;
    std::unique_ptr<ScopedDeployment> m_base;
};

// A full query makes exactly three requests in order. The result holds the headline, the grid, a
// history entry with code and name, and the chart bytes unchanged.
TEST_F(StockQueryFetch, AsksTencentThenSinaWithItsRefererThenTheChart) {
    serve({
        {"/q=sz000858", tencentReplyBytes({"sz000858", "五粮液", "150.10", "1.20", "0.81"})},
        {"/list=sz000858",
         sinaReplyBytes({.code = "sz000858", .name = "五粮液", .price = "150.10"})},
        {"/newchart/min/n/sz000858.gif", tinyGifBytes()},
    });
    auto result = fetchStockQuery(stockQueryUrls("sz000858", ChartKind::Minute));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->headline.nameText, "五粮液  000858");
    EXPECT_EQ(result->headline.priceText, "150.10↑");
    EXPECT_EQ(result->rows[0].value, "五粮液");
    ASSERT_TRUE(result->historyEntry.has_value());
    EXPECT_EQ(result->historyEntry->code, "sz000858");
    EXPECT_EQ(result->historyEntry->name, "五粮液");
    EXPECT_EQ(result->chartBytes, tinyGifBytes());

    EXPECT_EQ(requestPaths(*m_server), (std::vector<std::string>{"/q=sz000858", "/list=sz000858",
                                                                 "/newchart/min/n/sz000858.gif"}));
    // The header name goes out capitalised; the portal address is the one configured.
    std::vector<std::string> sinaLines = CaptureServer::headLines(m_server->requests()[1]);
    // sinaRefererHeader gives the header with a lowercase "referer: " prefix. Its value is
    // rejoined with the capitalised name and must match one whole head line of the second request.
    std::string referer = "Referer: " + sinaRefererHeader().substr(std::string("referer: ").size());
    EXPECT_NE(std::find(sinaLines.begin(), sinaLines.end(), referer), sinaLines.end());
}

// A reply that names no match and a server with no body for the path both give no result, and only
// the first request is made.
TEST_F(StockQueryFetch, WithoutAQuoteNothingFurtherIsAsked) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> bodies;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        {"unknown code", {{"/q=sh999999", "v_pv_none_match=\"1\";\n"}}, {"/q=sh999999"}},
        {"service down", {}, {"/q=sh999999"}},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh server, so paths recorded in an earlier case are not counted.
        serve(c.bodies);
        EXPECT_FALSE(fetchStockQuery(stockQueryUrls("sh999999", ChartKind::Daily)).has_value())
            << c.what;
        EXPECT_EQ(requestPaths(*m_server), c.paths) << c.what;
    }
}

// Sina knowing nothing of a code Tencent knows must not hide the headline, the history entry
// or the chart; the grid then says it has no detail.
TEST_F(StockQueryFetch, ATencentQuoteWithoutSinaDetailStillMakesAResult) {
    serve({
        {"/q=sh999999", tencentReplyBytes({"sh999999", "某股", "1.00", "0.00", "0.00"})},
        {"/list=sh999999", "var hq_str_sh999999=\"\";\n"},
        {"/newchart/daily/n/sh999999.gif", tinyGifBytes()},
    });
    auto result = fetchStockQuery(stockQueryUrls("sh999999", ChartKind::Daily));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->headline.nameText, "某股  999999");
    EXPECT_EQ(result->rows[0].value, missingDetailRows()[0].value);
    ASSERT_TRUE(result->historyEntry.has_value());
    EXPECT_EQ(result->historyEntry->code, "sh999999");
    EXPECT_EQ(result->chartBytes, tinyGifBytes());
}

// A reply that breaks off inside a number ("0.36" arriving as "0.3") still splits into enough
// fields; the request reports it as failed ("713 读取数据失败!") and it must not be shown.
TEST_F(StockQueryFetch, AReplyCutShortIsNeverParsedWhateverArrived) {
    // Cutting at the found offset plus 4 keeps "~0.3", so the text alone still parses, as the
    // ASSERT shows. Only the Content-Length, which names the whole reply, reveals the missing
    // bytes.
    std::string whole = tencentReplyBytes({"sh601988", "中国银行", "5.50", "0.02", "0.36"});
    std::string cut = whole.substr(0, whole.find("~0.36~") + 4);
    ASSERT_TRUE(parseTencentReply(cut).has_value());
    std::string raw =
        "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(whole.size()) + "\r\n\r\n" + cut;
    // This fixture sets m_server and m_base itself, because the reply is a raw response with a
    // header that promises more than is sent, not a canned body.
    m_server = std::make_unique<CaptureServer>(raw);
    m_base = std::make_unique<ScopedDeployment>(&Deployment::serviceBase, m_server->url(""));
    EXPECT_FALSE(fetchStockQuery(stockQueryUrls("sh601988", ChartKind::Daily)).has_value());
    // Only the Tencent path is requested, because the failed read ends the query before Sina.
    EXPECT_EQ(requestPaths(*m_server), std::vector<std::string>{"/q=sh601988"});
}

TEST_F(StockQueryFetch, NoChartKindMeansNoChartRequest) {
    serve({
        {"/q=sh601988", tencentReplyBytes({"sh601988", "中国银行", "3.65", "0.00", "0.00"})},
        {"/list=sh601988", sinaReplyBytes({.code = "sh601988", .name = "中国银行"})},
    });
    // Passing nullopt as the chart kind leaves chartBytes unset, and the query stops after the two
    // quote requests.
    auto result = fetchStockQuery(stockQueryUrls("sh601988", std::nullopt));
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->chartBytes.has_value());
    EXPECT_EQ(requestPaths(*m_server).size(), 2u);
}

// No body is canned for the chart path, so the download fails. The result still exists, and
// chartBytes holds an empty string, which is different from the nullopt of a query that asked for
// no chart.
TEST_F(StockQueryFetch, AFailedChartDownloadGivesEmptyBytes) {
    serve({
        {"/q=sh601988", tencentReplyBytes({"sh601988", "中国银行", "3.65", "0.00", "0.00"})},
        {"/list=sh601988", sinaReplyBytes({.code = "sh601988", .name = "中国银行"})},
    });
    auto result = fetchStockQuery(stockQueryUrls("sh601988", ChartKind::Weekly));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->chartBytes, std::optional<std::string>(""));
    EXPECT_EQ(requestPaths(*m_server).back(), "/newchart/weekly/n/sh601988.gif");
}

} // namespace
