#include "market/http_request.h"
#include "market/numbers.h"
#include "platform/charset.h"
#include "platform/files.h"
#include "portfolio/monitor_refresh.h"
#include "support/capture_server.h"
#include "support/sim_process.h"
#include "support/test_env.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// A Tencent reply in the service's shape (GBK, 50 fields) with the fields the monitor reads.
std::string tencentReply(const std::string& code, const std::string& name, const std::string& price,
                         const std::string& change, const std::string& changePercent) {
    const std::map<std::size_t, std::string> known = {
        {1, name}, {2, code.substr(2)}, {3, price}, {31, change}, {32, changePercent},
    };
    std::string reply = "v_" + code + "=\"1";
    for (std::size_t i = 1; i < 50; ++i) {
        auto found = known.find(i);
        reply += "~" + (found != known.end() ? found->second : "0.00");
    }
    return utf8ToGbk(reply + "\";\n");
}

const std::string kIndexUp = tencentReply("sh000001", "上证指数", "3085.52", "12.30", "0.40");
const std::string kIndexDown = tencentReply("sh000001", "上证指数", "3061.10", "-12.12", "-0.39");

constexpr CellColours kWhiteOnGain{0xFFFFFF, 0xF05654};
constexpr CellColours kWhiteOnLoss{0xFFFFFF, 0x16A951};
constexpr CellColours kRed{0xFF0000, 0xFFFFFF};
constexpr CellColours kBlack{0x000000, 0xFFFFFF};
constexpr CellColours kTotalCell{0x000000, 0xD9B611};

// The colours every cell shows after the refreshes, applied in order to one map as the window
// does.
CellColourMap coloursAfter(const std::vector<MonitorRefresh>& refreshes) {
    CellColourMap map;
    for (const MonitorRefresh& refresh : refreshes) {
        for (const CellColourEntry& entry : refresh.colours) {
            map.setCellColour(entry.row, entry.column, entry.colours);
        }
    }
    return map;
}

RefreshReplies repliesOf(std::vector<std::string> quotes, const std::string& index = kIndexUp) {
    RefreshReplies replies;
    replies.quotes = std::move(quotes);
    replies.indexes.assign(replies.quotes.size(), index);
    return replies;
}

TEST(MonitorProfit, ExamplesInTheDesignedWidths) {
    struct Case {
        const char* price;
        const char* buyPrice;
        const char* quantity;
        float profit;
        const char* shown;
    };
    const Case cases[] = {
        {"5.50", "5.2", "1000", 284.50018310546875f, "284.50018"},
        {"150.00", "155.52", "2500", -14185.0107421875f, "-14185.011"},
        {"5.00", "2.05", "100", 284.5f, "284.5"},
        {"10.25", "10.25", "1000", -20.25f, "-20.25"},
        {"5.50", "5.2", "lots", -10.0f, "-10"},
        {"5.50", "cheap", "1000", 5484.5f, "5484.5"},
    };
    for (const Case& c : cases) {
        float profit = profitOf(c.price, c.buyPrice, c.quantity);
        EXPECT_EQ(profit, c.profit) << c.price << " " << c.buyPrice << " " << c.quantity;
        EXPECT_EQ(plainNumberText(profit), c.shown);
    }
}

TEST(MonitorProfit, GarbageBeyondTheFloatRangeIsAnInfinityNotUndefined) {
    EXPECT_EQ(profitOf("0", "340000000000000000000000000000000000000", "2000000000"),
              -std::numeric_limits<float>::infinity());
    EXPECT_EQ(profitOf("340000000000000000000000000000000000000", "0", "2000000000"),
              std::numeric_limits<float>::infinity());
}

TEST(MonitorRefresh, RowsColoursTotalTitleAndIndexLineOfTheDesignExamples) {
    std::vector<Holding> holdings = {{"sh601988", "5.2", "1000"}, {"sz000858", "155.52", "2500"}};
    MonitorRefresh refresh = buildMonitorRefresh(
        holdings, repliesOf({tencentReply("sh601988", "中国银行", "5.50", "0.10", "1.85"),
                             tencentReply("sz000858", "五粮液", "150.00", "-3.06", "-2.00")}));
    ASSERT_EQ(refresh.rows.size(), 3u);
    EXPECT_EQ(refresh.rows[0], (MonitorRow{"中国银行", "5.50", "↑1.85%", "284.50018", "100.00"}));
    EXPECT_EQ(refresh.rows[1],
              (MonitorRow{"五粮液", "150.00", "↓-2.00%", "-14185.011", "-7650.00"}));
    EXPECT_EQ(refresh.rows[2], (MonitorRow{"", "", "总盈亏：", "-13900.51082", "-7550.00"}));
    EXPECT_EQ(refresh.title, "总盈亏：-13900.51082元 岚湖股票监控");
    ASSERT_TRUE(refresh.indexLine);
    EXPECT_EQ(refresh.indexLine->text, "上证指数  3085.52  12.30（0.40%）");
    EXPECT_TRUE(refresh.indexLine->rising);

    CellColourMap map = coloursAfter({refresh});
    EXPECT_EQ(map.coloursAt(0, 3), kWhiteOnGain);
    EXPECT_EQ(map.coloursAt(1, 3), kWhiteOnLoss);
    for (int column : {0, 1, 2}) {
        EXPECT_EQ(map.coloursAt(0, column), kRed) << column;
        EXPECT_EQ(map.coloursAt(1, column), kListDefaultColours) << column;
        EXPECT_EQ(map.coloursAt(2, column), column == 2 ? kTotalCell : kListDefaultColours);
    }
    EXPECT_EQ(map.coloursAt(2, 3), kTotalCell);
    // Today's profit is coloured as the profit is, and its total as the total.
    EXPECT_EQ(map.coloursAt(0, 4), kWhiteOnGain);
    EXPECT_EQ(map.coloursAt(1, 4), kWhiteOnLoss);
    EXPECT_EQ(map.coloursAt(2, 4), kTotalCell);
    // The quotes go on to the alerts and the market hours.
    EXPECT_EQ(refresh.quotes, (std::vector<AlertQuote>{{"sh601988", "中国银行", "5.50", "1.85"},
                                                       {"sz000858", "五粮液", "150.00", "-2.00"}}));
    ASSERT_EQ(refresh.stamps.size(), 2u);
    EXPECT_EQ(refresh.stamps[0].code, "sh601988");
}

TEST(MonitorRefresh, TotalOfTheShownTextsAndItsTitle) {
    std::vector<Holding> holdings = {{"sh600001", "2.05", "100"}, {"sh600002", "10.25", "1000"}};
    MonitorRefresh refresh = buildMonitorRefresh(
        holdings, repliesOf({tencentReply("sh600001", "甲", "5.00", "0.01", "0.20"),
                             tencentReply("sh600002", "乙", "10.25", "0.00", "0.00")}));
    ASSERT_EQ(refresh.rows.size(), 3u);
    EXPECT_EQ(refresh.rows[0][3], "284.5");
    EXPECT_EQ(refresh.rows[1][3], "-20.25");
    EXPECT_EQ(refresh.rows[2][3], "264.25");
    EXPECT_EQ(refresh.title, "总盈亏：264.25元 岚湖股票监控");
    EXPECT_EQ(totalProfitText({"284.5", "-20.25"}), "264.25");
}

// The total was written with every digit of the binary sum: -4789.6214199999995.
TEST(MonitorRefresh, TotalIsTheDecimalSumOfTheShownTextsWithoutBinaryNoise) {
    struct Case {
        std::vector<std::string> profits;
        const char* total;
    };
    const Case cases[] = {
        {{"254.52998", "-5044.1514"}, "-4789.62142"},
        {{"0.1", "0.2"}, "0.3"},
        {{"284.50018", "--", "-14185.011"}, "-13900.51082"},
        {{"1e3", "2"}, "3"},
        {{"", "-0"}, "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(totalProfitText(c.profits), c.total) << c.total;
    }
}

TEST(MonitorRefresh, ChangeTextAndTrendColours) {
    struct Case {
        const char* percent;
        const char* text;
        CellColours colours;
    };
    const Case cases[] = {
        {"0.00", "0.00%", kBlack},
        {"1.5", "↑1.5%", kRed},
        {"-2.01", "↓-2.01%", kListDefaultColours},
        {"0.00000001", "0.00000001%", kBlack},
    };
    for (const Case& c : cases) {
        MonitorRefresh refresh = buildMonitorRefresh(
            {{"sh601988", "5.2", "1000"}},
            repliesOf({tencentReply("sh601988", "中国银行", "5.50", "0.10", c.percent)}));
        EXPECT_EQ(refresh.rows[0][2], c.text);
        CellColourMap map = coloursAfter({refresh});
        for (int column : {0, 1, 2}) {
            EXPECT_EQ(map.coloursAt(0, column), c.colours) << c.percent << " column " << column;
        }
    }
}

TEST(MonitorRefresh, ProfitColourFollowsTheWholePartOfTheProfit) {
    struct Case {
        const char* price;
        const char* quantity;
        CellColours colours;
    };
    // Buy price 1, quantity q, price p: profit = p·q − q − 10 − p·q/1000.
    const Case cases[] = {
        {"1.00", "1000", kWhiteOnLoss},      // −11
        {"20.00", "1", kWhiteOnGain},        // 8.98
        {"10.41", "1", kListDefaultColours}, // ≈ −0.6
        {"9.81", "1", kWhiteOnLoss},         // ≈ −1.2
    };
    for (const Case& c : cases) {
        MonitorRefresh refresh = buildMonitorRefresh(
            {{"sh601988", "1", c.quantity}},
            repliesOf({tencentReply("sh601988", "中国银行", c.price, "0.00", "0.00")}));
        EXPECT_EQ(coloursAfter({refresh}).coloursAt(0, 3), c.colours)
            << c.price << " " << c.quantity;
    }
}

// A stock that rose and then fell kept the red of its rise, and its profit cell the gain colour
// when the profit dropped under one yuan: the design sets no colour in either case, and the
// colours stay with the position.
TEST(MonitorRefresh, FallAfterARiseDoesNotKeepTheRiseColour) {
    std::vector<Holding> holdings = {{"sh601988", "5.2", "1000"}};
    MonitorRefresh rise = buildMonitorRefresh(
        holdings, repliesOf({tencentReply("sh601988", "中国银行", "5.50", "0.10", "1.85")}));
    MonitorRefresh fall = buildMonitorRefresh(
        holdings, repliesOf({tencentReply("sh601988", "中国银行", "5.215", "-0.19", "-3.52")}));
    CellColourMap map = coloursAfter({rise, fall});
    for (int column : {0, 1, 2, 3}) {
        EXPECT_EQ(map.coloursAt(0, column), kListDefaultColours) << column;
    }
}

TEST(MonitorRefresh, MissingQuoteInTheMiddleKeepsItsPlaceAndCountsZero) {
    std::vector<Holding> holdings = {
        {"sh601988", "5.2", "1000"}, {"sx123456", "9.9", "100"}, {"sz000858", "155.52", "2500"}};
    for (const std::string& broken :
         {std::string(), std::string("v_pv_none_match=\"1\";\n"), std::string("garbage~~~")}) {
        MonitorRefresh refresh = buildMonitorRefresh(
            holdings,
            repliesOf({tencentReply("sh601988", "中国银行", "5.50", "0.10", "1.85"), broken,
                       tencentReply("sz000858", "五粮液", "150.00", "0.00", "0.00")}));
        ASSERT_EQ(refresh.rows.size(), 4u);
        EXPECT_EQ(refresh.rows[1], (MonitorRow{"sx123456", "--", "--", "--", "--"}));
        EXPECT_EQ(refresh.rows[2][0], "五粮液");
        EXPECT_EQ(refresh.rows[3][3], "-13900.51082");
        EXPECT_EQ(refresh.rows[3][4], "100.00") << "a row without a quote adds nothing today";
        CellColourMap map = coloursAfter({refresh});
        EXPECT_EQ(map.coloursAt(2, 3), kWhiteOnLoss) << "the row after keeps its own colours";
        EXPECT_EQ(map.coloursAt(2, 0), kBlack);
        for (int column : {0, 1, 2, 3}) {
            EXPECT_EQ(map.coloursAt(1, column), kListDefaultColours);
        }
    }
}

TEST(MonitorRefresh, NoHoldingsChangesNeitherTitleNorIndexLine) {
    MonitorRefresh refresh = buildMonitorRefresh({}, {});
    EXPECT_TRUE(refresh.rows.empty());
    EXPECT_TRUE(refresh.colours.empty());
    EXPECT_FALSE(refresh.title);
    EXPECT_FALSE(refresh.indexLine);
}

TEST(MonitorRefresh, IndexLineIsTheLastIndexReplyThatGaveAQuote) {
    std::vector<Holding> holdings = {{"sh601988", "5.2", "1000"}, {"sz000858", "155.52", "2500"}};
    RefreshReplies replies = repliesOf({"", ""});
    replies.indexes = {kIndexDown, "cut~off"};
    MonitorRefresh refresh = buildMonitorRefresh(holdings, replies);
    ASSERT_TRUE(refresh.indexLine);
    EXPECT_EQ(refresh.indexLine->text, "上证指数  3061.10  -12.12（-0.39%）");
    EXPECT_FALSE(refresh.indexLine->rising);

    replies.indexes = {"", ""};
    EXPECT_FALSE(buildMonitorRefresh(holdings, replies).indexLine)
        << "without an index quote the line keeps its last text";
}

// The Tencent reply of each code the server knows; any other code gets the service's answer
// for no such code.
CaptureServer::Responder quotesByCode(std::map<std::string, std::string> replies) {
    return [replies = std::move(replies)](const std::string& request) {
        std::string target = CaptureServer::headLines(request).front();
        for (const auto& [code, reply] : replies) {
            if (target.starts_with("GET /q=" + code + " ")) {
                return CaptureServer::reply("200 OK", "", reply);
            }
        }
        return CaptureServer::reply("200 OK", "", "v_pv_none_match=\"1\";\n");
    };
}

TEST(MonitorRefresh, AsksEachQuoteAndTheIndexOnceAndKeepsHoldingsOrder) {
    std::string bank = tencentReply("sh601988", "中国银行", "5.50", "0.10", "1.85");
    std::string liquor = tencentReply("sz000858", "五粮液", "150.00", "-1.00", "-0.66");
    CaptureServer server(
        quotesByCode({{"sh601988", bank}, {"sz000858", liquor}, {"sh000001", kIndexUp}}));
    ScopedDeployment base(&Deployment::serviceBase, server.url(""));
    std::vector<Holding> holdings = {
        {"sz000858", "155.52", "2500"}, {"sh601988", "5.2", "1000"}, {"sz000858", "150", "100"}};
    RefreshReplies replies = fetchRefreshReplies(refreshRequestFor(holdings));
    std::multiset<std::string> targets;
    for (const std::string& request : server.requests()) {
        targets.insert(CaptureServer::headLines(request).front());
    }
    EXPECT_EQ(targets,
              (std::multiset<std::string>{"GET /q=sz000858 HTTP/1.1", "GET /q=sh601988 HTTP/1.1",
                                          "GET /q=sz000858 HTTP/1.1", "GET /q=sh000001 HTTP/1.1"}));
    EXPECT_EQ(replies.quotes, (std::vector<std::string>{liquor, bank, liquor}));
    EXPECT_EQ(replies.indexes, std::vector<std::string>{kIndexUp});
}

// What the window showed when every holding's quote and then the index were asked one after
// another, as the design did.
MonitorRefresh oneByOneRefresh(const std::vector<Holding>& holdings) {
    RefreshRequest request = refreshRequestFor(holdings);
    RefreshReplies replies;
    for (const std::string& url : request.quoteUrls) {
        replies.quotes.push_back(httpGetBytes(url));
        replies.indexes.push_back(httpGetBytes(request.indexUrl));
    }
    return buildMonitorRefresh(holdings, replies);
}

TEST(MonitorRefresh, ConcurrentRefreshShowsWhatTheOneByOneOrderShowed) {
    // Fixed replies, so both orders see the same bytes; the malformed codes get the simulator's
    // answer for no such code and show as missing rows in between.
    std::string folder = makeTestFolder("fixed_replies");
    const std::map<std::string, std::string> fixed = {
        {"sh601988", tencentReply("sh601988", "中国银行", "5.50", "0.10", "1.85")},
        {"sz000858", tencentReply("sz000858", "五粮液", "150.00", "-1.00", "-0.66")},
        {"sh600519", tencentReply("sh600519", "贵州茅台", "1700.00", "0.00", "0.00")},
        {"sh000001", kIndexDown}};
    for (const auto& [code, reply] : fixed) {
        ASSERT_TRUE(writeFileAtomic(folder + "/q=" + code, reply));
    }
    SimProcess sim({"--replies", folder});
    ASSERT_TRUE(sim.started());
    ScopedDeployment base(&Deployment::serviceBase, sim.baseUrl());
    const std::vector<std::string> codes = {"sh601988", "sh99999",  "sz000858", "sh600519",
                                            "xx000001", "sz000858", "sh601988"};
    std::vector<Holding> holdings;
    for (std::size_t i = 0; i < 3 * codes.size(); ++i) {
        holdings.push_back({codes[i % codes.size()], std::to_string(5 + i), "1000"});
    }
    MonitorRefresh concurrent =
        buildMonitorRefresh(holdings, fetchRefreshReplies(refreshRequestFor(holdings)));
    MonitorRefresh oneByOne = oneByOneRefresh(holdings);
    ASSERT_EQ(concurrent.rows.size(), holdings.size() + 1);
    EXPECT_EQ(concurrent.rows[1], (MonitorRow{"sh99999", "--", "--", "--", "--"}));
    EXPECT_EQ(concurrent.rows[4], (MonitorRow{"xx000001", "--", "--", "--", "--"}));
    ASSERT_TRUE(concurrent.indexLine);
    EXPECT_EQ(concurrent.rows, oneByOne.rows);
    EXPECT_EQ(concurrent, oneByOne) << "the colours, the title or the index line differ";
}

TEST(MonitorRefresh, NoMoreRequestsInFlightThanTheBoundAndConnectionsAreReused) {
    CaptureServer server(CaptureServer::reply("200 OK", "", kIndexUp));
    server.setKeepAlive(true);
    // Held answers make requests that a client lets overlap overlap here.
    server.setAnswerDelay(std::chrono::milliseconds(300));
    ScopedDeployment base(&Deployment::serviceBase, server.url(""));
    std::vector<Holding> holdings(3 * kRefreshConnections, {"sh601988", "5.2", "1000"});
    RefreshReplies replies = fetchRefreshReplies(refreshRequestFor(holdings));
    EXPECT_EQ(replies.quotes, std::vector<std::string>(holdings.size(), kIndexUp));
    EXPECT_LE(server.peakInFlight(), static_cast<int>(kRefreshConnections));
    EXPECT_GT(server.peakInFlight(), 1) << "the requests ran one after another";
    EXPECT_LE(server.connectionCount(), kRefreshConnections);
}

TEST(MonitorRefresh, RefusedConnectionGivesEmptyRepliesAndMissingRows) {
    ScopedDeployment service(&Deployment::serviceBase, CaptureServer::closedBaseUrl());
    std::vector<Holding> holdings = {{"sh601988", "5.2", "1000"}};
    RefreshReplies replies = fetchRefreshReplies(refreshRequestFor(holdings));
    EXPECT_EQ(replies.quotes, std::vector<std::string>{""});
    EXPECT_EQ(replies.indexes, std::vector<std::string>{""});
    MonitorRefresh refresh = buildMonitorRefresh(holdings, replies);
    EXPECT_EQ(refresh.rows[0], (MonitorRow{"sh601988", "--", "--", "--", "--"}));
    EXPECT_EQ(refresh.title, "总盈亏：0元 岚湖股票监控");
}

TEST(MonitorRefresh, CancelledBeforeStartAsksNothing) {
    CaptureServer server;
    ScopedDeployment base(&Deployment::serviceBase, server.url(""));
    std::stop_source stopped;
    stopped.request_stop();
    RefreshReplies replies =
        fetchRefreshReplies(refreshRequestFor({{"sh601988", "5.2", "1000"}}), stopped.get_token());
    EXPECT_TRUE(replies.quotes.empty());
    EXPECT_TRUE(server.requests().empty());
}

} // namespace
