/*
 * Tests how a monitor refresh is fetched and built. fetchRefreshReplies asks the quote service for
 * every holding's code and for the index, in batches, and asks again code by code when a batch
 * fails. buildMonitorRefresh turns those raw replies into the list rows, cell colours, window
 * title, index line and the quotes handed on. Replies are built in the service's GBK,
 * tilde-separated shape and served by a capture server or a simulator process. ScopedDeployment
 * points the service base at that server for the test's scope. Colour checks replay each refresh's
 * entries onto one map in order, so a later refresh must overwrite any colour an earlier one set.
 */
#include "market/http_request.h"
#include "market/numbers.h"
#include "market/quote_urls.h"
#include "platform/charset.h"
#include "platform/files.h"
#include "portfolio/monitor_refresh.h"
#include "support/capture_server.h"
#include "support/sim_process.h"
#include "support/test_env.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// A Tencent reply in the service's shape (GBK, 50 fields) with the fields the monitor reads.
std::string tencentReply(const std::string& code, const std::string& name, const std::string& price,
                         const std::string& change, const std::string& changePercent) {
    // Field positions the monitor reads: 1 the name, 2 the code without its two-letter market
    // prefix (sh601988 gives 601988), 3 the price, 31 the change and 32 the change percent; every
    // other field is 0.00.
    const std::map<std::size_t, std::string> known = {
        {1, name}, {2, code.substr(2)}, {3, price}, {31, change}, {32, changePercent},
    };
    // Field 0 is the literal 1 written into the opening; the loop adds fields 1 to 49, each after
    // a tilde, so the value holds 50 fields in all.
    std::string reply = "v_" + code + "=\"1";
    for (std::size_t i = 1; i < 50; ++i) {
        auto found = known.find(i);
        reply += "~" + (found != known.end() ? found->second : "0.00");
    }
    // Conversion runs last, over the whole text, so the Chinese names reach the code under test as
    // GBK bytes, as the service sends them.
    return utf8ToGbk(reply + "\";\n");
}

// The same index rising and falling, so the index line's text and its rising flag can be checked
// in both directions.
const std::string kIndexUp = tencentReply("sh000001", "上证指数", "3085.52", "12.30", "0.40");
const std::string kIndexDown = tencentReply("sh000001", "上证指数", "3061.10", "-12.12", "-0.39");

// Expected colour pairs for a profit cell in gain or in loss, for a row that rose or stayed flat,
// and for the total row; a falling row and unset cells use kListDefaultColours.
constexpr CellColours kWhiteOnGain{0xFFFFFF, 0xF05654};
constexpr CellColours kWhiteOnLoss{0xFFFFFF, 0x16A951};
constexpr CellColours kRed{0xFF0000, 0xFFFFFF};
constexpr CellColours kBlack{0x000000, 0xFFFFFF};
constexpr CellColours kTotalCell{0x000000, 0xD9B611};

// The colours every cell shows after the refreshes, applied in order to one map as the window
// does.
CellColourMap coloursAfter(const std::vector<MonitorRefresh>& refreshes) {
    // Later entries for the same cell replace earlier ones, so a cell keeps an old colour unless a
    // later refresh writes it again.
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
    // One index reply per quote reply, the shape oneByOneRefresh produces when each holding is
    // followed by its own index request.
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
    // Expected values fit profit = p·q − b·q − 10 − p·q/1000 in float, with an unreadable number
    // counted as zero: 5.50, 5.2, 1000 gives 5500 − 5200 − 10 − 5.5 = 284.5, stored as 284.50018;
    // "lots" leaves only the −10, and "cheap" gives 5500 − 10 − 5.5 = 5484.5.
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
        // The shown text carries the float's rounding error, eight significant digits in the first
        // two cases, while exact values such as 284.5 or −10 print without trailing zeros.
        EXPECT_EQ(plainNumberText(profit), c.shown);
    }
}

TEST(MonitorProfit, GarbageBeyondTheFloatRangeIsAnInfinityNotUndefined) {
    // A buy price of 3.4e38 times two billion overflows float, so the cost is infinite and the
    // profit −infinity; swapping price and buy price gives +infinity.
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
    // Two holding rows, then the total row.
    ASSERT_EQ(refresh.rows.size(), 3u);
    // Today's profit is change times quantity: 0.10 × 1000 = 100.00 and −3.06 × 2500 = −7650.00,
    // totalling −7550.00; the change column puts an arrow before the percent.
    EXPECT_EQ(refresh.rows[0], (MonitorRow{"中国银行", "5.50", "↑1.85%", "284.50018", "100.00"}));
    EXPECT_EQ(refresh.rows[1],
              (MonitorRow{"五粮液", "150.00", "↓-2.00%", "-14185.011", "-7650.00"}));
    // The total row leaves name and price empty, puts the label in the change column, and its
    // profit −13900.51082 is 284.50018 + (−14185.011) added as decimal text.
    EXPECT_EQ(refresh.rows[2], (MonitorRow{"", "", "总盈亏：", "-13900.51082", "-7550.00"}));
    EXPECT_EQ(refresh.title, "总盈亏：-13900.51082元 岚湖股票监控");
    ASSERT_TRUE(refresh.indexLine);
    // Name, price and change are joined by two spaces, with the percent in full-width parentheses;
    // rising follows the positive change 12.30.
    EXPECT_EQ(refresh.indexLine->text, "上证指数  3085.52  12.30（0.40%）");
    EXPECT_TRUE(refresh.indexLine->rising);

    CellColourMap map = coloursAfter({refresh});
    EXPECT_EQ(map.coloursAt(0, 3), kWhiteOnGain);
    EXPECT_EQ(map.coloursAt(1, 3), kWhiteOnLoss);
    // A rising row gets kRed in its first three columns and a falling row the list default; in the
    // total row only the label column and the numeric columns get kTotalCell.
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
    // One stamp per quoted holding, in holdings order.
    ASSERT_EQ(refresh.stamps.size(), 2u);
    EXPECT_EQ(refresh.stamps[0].code, "sh601988");
}

TEST(MonitorRefresh, TotalOfTheShownTextsAndItsTitle) {
    // Profits 500 − 205 − 10 − 0.5 = 284.5 and 10250 − 10250 − 10 − 10.25 = −20.25 are exact in
    // float, so the total 264.25 shows no noise.
    std::vector<Holding> holdings = {{"sh600001", "2.05", "100"}, {"sh600002", "10.25", "1000"}};
    MonitorRefresh refresh = buildMonitorRefresh(
        holdings, repliesOf({tencentReply("sh600001", "甲", "5.00", "0.01", "0.20"),
                             tencentReply("sh600002", "乙", "10.25", "0.00", "0.00")}));
    ASSERT_EQ(refresh.rows.size(), 3u);
    EXPECT_EQ(refresh.rows[0][3], "284.5");
    EXPECT_EQ(refresh.rows[1][3], "-20.25");
    EXPECT_EQ(refresh.rows[2][3], "264.25");
    EXPECT_EQ(refresh.title, "总盈亏：264.25元 岚湖股票监控");
    // totalProfitText works from the shown strings alone, so it gives the same total without a
    // refresh.
    EXPECT_EQ(totalProfitText({"284.5", "-20.25"}), "264.25");
}

// The total was written with every digit of the binary sum: -4789.6214199999995.
TEST(MonitorRefresh, TotalIsTheDecimalSumOfTheShownTextsWithoutBinaryNoise) {
    struct Case {
        std::vector<std::string> profits;
        const char* total;
    };
    // "--" and the empty text count as zero; "1e3" counts as 1, since the exponent is not read,
    // and "-0" gives an unsigned 0.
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
    // A positive percent gets ↑ and red; a negative one keeps its sign after ↓ and gets the
    // default colours; zero, and a rise as small as 0.00000001, count as flat, with no arrow and
    // black.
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
    // Only the profit's whole part counts: −0.6 truncates to zero and gets the default colours,
    // while −1.2 is already a loss.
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
    // The first refresh rises with profit 284.5, which sets red and the gain colour.
    MonitorRefresh rise = buildMonitorRefresh(
        holdings, repliesOf({tencentReply("sh601988", "中国银行", "5.50", "0.10", "1.85")}));
    // Price 5.215 gives 5215 − 5200 − 10 − 5.215 = −0.215, whole part zero, and the change is
    // negative; the refresh must still write the default colours over the first refresh's.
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
    // Three replies that give no quote: nothing at all, the service's no-match entry, and text
    // without the reply shape.
    for (const std::string& broken :
         {std::string(), std::string("v_pv_none_match=\"1\";\n"), std::string("garbage~~~")}) {
        MonitorRefresh refresh = buildMonitorRefresh(
            holdings,
            repliesOf({tencentReply("sh601988", "中国银行", "5.50", "0.10", "1.85"), broken,
                       tencentReply("sz000858", "五粮液", "150.00", "0.00", "0.00")}));
        ASSERT_EQ(refresh.rows.size(), 4u);
        // A row without a quote shows its code in the name column and -- elsewhere, and it keeps
        // its place between the others.
        EXPECT_EQ(refresh.rows[1], (MonitorRow{"sx123456", "--", "--", "--", "--"}));
        EXPECT_EQ(refresh.rows[2][0], "五粮液");
        // The missing row adds zero, so the total equals the design example's 284.50018 +
        // (−14185.011).
        EXPECT_EQ(refresh.rows[3][3], "-13900.51082");
        EXPECT_EQ(refresh.rows[3][4], "100.00") << "a row without a quote adds nothing today";
        CellColourMap map = coloursAfter({refresh});
        EXPECT_EQ(map.coloursAt(2, 3), kWhiteOnLoss) << "the row after keeps its own colours";
        // Change 0.00 gives the flat black colours.
        EXPECT_EQ(map.coloursAt(2, 0), kBlack);
        for (int column : {0, 1, 2, 3}) {
            EXPECT_EQ(map.coloursAt(1, column), kListDefaultColours);
        }
    }
}

TEST(MonitorRefresh, NoHoldingsChangesNeitherTitleNorIndexLine) {
    // An empty title and index line mean the window keeps what it showed before.
    MonitorRefresh refresh = buildMonitorRefresh({}, {});
    EXPECT_TRUE(refresh.rows.empty());
    EXPECT_TRUE(refresh.colours.empty());
    EXPECT_FALSE(refresh.title);
    EXPECT_FALSE(refresh.indexLine);
}

TEST(MonitorRefresh, IndexLineIsTheLastIndexReplyThatGaveAQuote) {
    std::vector<Holding> holdings = {{"sh601988", "5.2", "1000"}, {"sz000858", "155.52", "2500"}};
    // Both quotes are empty, yet the index line is still built from the index replies.
    RefreshReplies replies = repliesOf({"", ""});
    // "cut~off" yields no quote, so the earlier falling reply supplies the line and rising is
    // false.
    replies.indexes = {kIndexDown, "cut~off"};
    MonitorRefresh refresh = buildMonitorRefresh(holdings, replies);
    ASSERT_TRUE(refresh.indexLine);
    EXPECT_EQ(refresh.indexLine->text, "上证指数  3061.10  -12.12（-0.39%）");
    EXPECT_FALSE(refresh.indexLine->rising);

    replies.indexes = {"", ""};
    EXPECT_FALSE(buildMonitorRefresh(holdings, replies).indexLine)
        << "without an index quote the line keeps its last text";
}

// The codes of a request target "GET /q=a,b,c HTTP/1.1", in order.
std::vector<std::string> codesAsked(const std::string& request) {
    // The first head line is the request line; the codes lie between /q= and its last space.
    std::string target = CaptureServer::headLines(request).front();
    std::size_t start = target.find("/q=") + 3;
    std::string list = target.substr(start, target.rfind(' ') - start);
    std::vector<std::string> codes;
    // Looping while from <= size makes an empty list give one empty code and a trailing comma give
    // an empty last code; for "a,b" the comma at 1 gives a, then npos is clamped to 3, giving b
    // and ending at from 4.
    for (std::size_t from = 0; from <= list.size();) {
        std::size_t comma = std::min(list.find(',', from), list.size());
        codes.push_back(list.substr(from, comma - from));
        from = comma + 1;
    }
    return codes;
}

// Answers as the service does: each code asked gets its entry, in the order asked; a code the
// server does not know gets the service's entry for no such code.
std::string entriesFor(const std::map<std::string, std::string>& replies,
                       const std::vector<std::string>& codes) {
    std::string body;
    for (const std::string& code : codes) {
        auto found = replies.find(code);
        // This no-match entry is one of the broken replies that MissingQuoteInTheMiddle shows as a
        // missing row.
        body += found != replies.end() ? found->second : "v_pv_none_match=\"1\";\n";
    }
    return body;
}

CaptureServer::Responder quotesByCode(std::map<std::string, std::string> replies) {
    // The map moves into the responder, which answers each request from the codes it asks for, in
    // whatever order requests arrive.
    return [replies = std::move(replies)](const std::string& request) {
        return CaptureServer::reply("200 OK", "", entriesFor(replies, codesAsked(request)));
    };
}

// A multiset ignores the order in which concurrent requests reached the server, but it keeps each
// request's code order and counts repeats.
std::multiset<std::vector<std::string>> requestsMade(const CaptureServer& server) {
    std::multiset<std::vector<std::string>> made;
    for (const std::string& request : server.requests()) {
        made.insert(codesAsked(request));
    }
    return made;
}

TEST(MonitorRefresh, AsksEveryCodeAndTheIndexInOneRequestAndKeepsHoldingsOrder) {
    std::string bank = tencentReply("sh601988", "中国银行", "5.50", "0.10", "1.85");
    std::string liquor = tencentReply("sz000858", "五粮液", "150.00", "-1.00", "-0.66");
    CaptureServer server(
        quotesByCode({{"sh601988", bank}, {"sz000858", liquor}, {"sh000001", kIndexUp}}));
    ScopedDeployment base(&Deployment::serviceBase, server.url(""));
    std::vector<Holding> holdings = {{"sz000858", "155.52", "2500"},
                                     {"sh601988", "5.2", "1000"},
                                     {"sx123456", "1", "1"},
                                     {"sz000858", "150", "100"}};
    // The repeated sz000858 is asked once, codes keep their first-appearance order and the index
    // comes last; the unknown sx123456 gets an empty quote.
    RefreshReplies replies = fetchRefreshReplies(refreshRequestFor(holdings));
    EXPECT_EQ(requestsMade(server), (std::multiset<std::vector<std::string>>{
                                        {"sz000858", "sh601988", "sx123456", "sh000001"}}))
        << "an unknown code is not asked again";
    // Quotes map back to holdings one for one, so the repeated code receives the same entry twice.
    EXPECT_EQ(replies.quotes, (std::vector<std::string>{liquor, bank, "", liquor}));
    // A single request gives a single index reply.
    EXPECT_EQ(replies.indexes, std::vector<std::string>{kIndexUp});
}

// Distinct codes of a shape the service knows, and their replies.
std::map<std::string, std::string> manyReplies(std::size_t count) {
    std::map<std::string, std::string> replies = {{"sh000001", kIndexUp}};
    for (std::size_t i = 0; i < count; ++i) {
        // Codes from sz300000 upwards, each with a distinct name.
        std::string code = "sz" + std::to_string(300000 + i);
        replies[code] = tencentReply(code, "股" + std::to_string(i), "10.00", "0.10", "1.00");
    }
    return replies;
}

std::vector<Holding> holdingsOf(const std::map<std::string, std::string>& replies) {
    std::vector<Holding> holdings;
    for (const auto& [code, reply] : replies) {
        // The index is served but not held; holdings follow the map's sorted code order.
        if (code != "sh000001") {
            holdings.push_back({code, "9", "100"});
        }
    }
    return holdings;
}

TEST(MonitorRefresh, ManyCodesGoInRequestsOfAtMostFiftyEachCodeOnce) {
    // 120 stocks plus the index make 121 codes, which the per-request bound splits into three
    // requests.
    std::map<std::string, std::string> replies = manyReplies(120);
    CaptureServer server(quotesByCode(replies));
    ScopedDeployment base(&Deployment::serviceBase, server.url(""));
    std::vector<Holding> holdings = holdingsOf(replies);
    RefreshReplies fetched = fetchRefreshReplies(refreshRequestFor(holdings));
    std::multiset<std::vector<std::string>> made = requestsMade(server);
    ASSERT_EQ(made.size(), 3u);
    std::multiset<std::string> asked;
    for (const auto& codes : made) {
        EXPECT_LE(codes.size(), kCodesPerRequest);
        asked.insert(codes.begin(), codes.end());
    }
    std::multiset<std::string> every;
    for (const auto& [code, reply] : replies) {
        every.insert(code);
    }
    // Multiset equality proves each code, the index included, was asked exactly once across all
    // requests.
    EXPECT_EQ(asked, every);
    ASSERT_EQ(fetched.quotes.size(), holdings.size());
    for (std::size_t i = 0; i < holdings.size(); ++i) {
        // Quotes come back in holdings order even though the codes were spread over several
        // requests.
        EXPECT_EQ(fetched.quotes[i], replies[holdings[i].code]) << holdings[i].code;
    }
}

// A reply that breaks off, or a request the service refuses because of one code in it, costs
// only the codes it did not answer: those are asked again one by one.
TEST(MonitorRefresh, FailedOrCutRequestIsAskedAgainCodeByCode) {
    std::map<std::string, std::string> replies = manyReplies(4);
    struct Case {
        const char* fault;
        std::function<std::string(const std::vector<std::string>&)> listAnswer; // empty: 400
    };
    const Case cases[] = {
        {"cut inside the second entry",
         [&](const std::vector<std::string>& codes) {
             std::string whole = entriesFor(replies, codes);
             // Keeps the first whole entry and 40 bytes of the second, which starts at the next v_
             // after position 0.
             return whole.substr(0, whole.find("v_", 1) + 40);
         }},
        {"refused for one bad code", [](const std::vector<std::string>&) { return std::string(); }},
    };
    for (const Case& c : cases) {
        CaptureServer server([&](const std::string& request) -> std::optional<std::string> {
            std::vector<std::string> codes = codesAsked(request);
            // Only lists are faulty; a code asked alone gets its full entry, so the code-by-code
            // retry can recover every known code.
            std::string body = codes.size() > 1 ? c.listAnswer(codes) : entriesFor(replies, codes);
            return CaptureServer::reply(body.empty() ? "400 Bad Request" : "200 OK", "", body);
        });
        ScopedDeployment base(&Deployment::serviceBase, server.url(""));
        std::vector<Holding> holdings = holdingsOf(replies);
        // The unknown code at position 2 is the only row that must stay missing after the retries.
        holdings.insert(holdings.begin() + 2, {"sz999999", "1", "1"});
        MonitorRefresh refresh =
            buildMonitorRefresh(holdings, fetchRefreshReplies(refreshRequestFor(holdings)));
        for (std::size_t i = 0; i < holdings.size(); ++i) {
            MonitorRow alone = {holdings[i].code, "--", "--", "--", "--"};
            EXPECT_EQ(refresh.rows[i] == alone, i == 2) << c.fault << ", row " << i;
        }
        EXPECT_TRUE(refresh.indexLine) << c.fault;
        // More than one request shows the failed list was followed by single-code requests.
        EXPECT_GT(server.requests().size(), 1u) << c.fault;
    }
}

// What the window showed when every holding's quote and then the index were asked one after
// another, each code alone, as the design did.
MonitorRefresh oneByOneRefresh(const std::vector<Holding>& holdings) {
    RefreshReplies replies;
    for (const Holding& holding : holdings) {
        // Each holding costs two requests, its quote and then the index, so indexes gets one entry
        // per holding.
        replies.quotes.push_back(httpGetBytes(tencentQuoteUrl(holding.code)));
        replies.indexes.push_back(httpGetBytes(tencentQuoteUrl("sh000001")));
    }
    return buildMonitorRefresh(holdings, replies);
}

TEST(MonitorRefresh, OneRequestPerRefreshShowsWhatTheOneByOneOrderShowed) {
    // Fixed replies, so both orders see the same bytes; the codes the simulator does not know
    // get its answer for no such code and show as missing rows in between.
    std::string folder = makeTestFolder("fixed_replies");
    std::map<std::string, std::string> fixed = manyReplies(60);
    fixed["sh601988"] = tencentReply("sh601988", "中国银行", "5.50", "0.10", "1.85");
    fixed["sz000858"] = tencentReply("sz000858", "五粮液", "150.00", "-1.00", "-0.66");
    fixed["sh600519"] = tencentReply("sh600519", "贵州茅台", "1700.00", "0.00", "0.00");
    fixed["sh000001"] = kIndexDown;
    for (const auto& [code, reply] : fixed) {
        // Each reply goes into a file named q=<code> in the folder handed to the simulator.
        ASSERT_TRUE(writeFileAtomic(folder + "/q=" + code, reply));
    }
    SimProcess sim({"--replies", folder});
    ASSERT_TRUE(sim.started());
    ScopedDeployment base(&Deployment::serviceBase, sim.baseUrl());
    struct Case {
        const char* what;
        std::vector<std::string> codes;
    };
    std::vector<std::string> sixty;
    for (const Holding& holding : holdingsOf(manyReplies(60))) {
        sixty.push_back(holding.code);
    }
    const Case cases[] = {
        {"one holding", {"sh601988"}},
        {"repeats and unknown codes between",
         {"sh601988", "sh99999", "sz000858", "sh600519", "xx000001", "sz000858", "sh601988"}},
        {"the index held too", {"sh000001", "sz000858"}},
        {"codes asked alone: capitals, a blank, a comma, nothing",
         {"SH601988", "sz000858", "sh 601988", "sh601988,sz000858", "", "sh600519"}},
        {"more codes than one request carries", sixty},
    };
    for (const Case& c : cases) {
        std::vector<Holding> holdings;
        for (std::size_t i = 0; i < c.codes.size(); ++i) {
            // Buy prices 5, 6, 7… with quantity 1000 give each row a distinct profit, so a row in
            // the wrong place changes the comparison.
            holdings.push_back({c.codes[i], std::to_string(5 + i), "1000"});
        }
        MonitorRefresh batched =
            buildMonitorRefresh(holdings, fetchRefreshReplies(refreshRequestFor(holdings)));
        MonitorRefresh oneByOne = oneByOneRefresh(holdings);
        ASSERT_EQ(batched.rows.size(), holdings.size() + 1) << c.what;
        ASSERT_TRUE(batched.indexLine) << c.what;
        // Rows are compared first for a readable failure, then the whole refresh, including
        // colours, title and index line.
        EXPECT_EQ(batched.rows, oneByOne.rows) << c.what;
        EXPECT_EQ(batched, oneByOne) << c.what << ": the colours, the title or the index line";
    }
}

TEST(MonitorRefresh, NoMoreRequestsInFlightThanTheBoundAndConnectionsAreReused) {
    CaptureServer server(CaptureServer::reply("200 OK", "", kIndexUp));
    // Keep-alive lets the client reuse connections, which the connection count below depends on.
    server.setKeepAlive(true);
    // Held answers make requests that a client lets overlap overlap here.
    server.setAnswerDelay(std::chrono::milliseconds(300));
    ScopedDeployment base(&Deployment::serviceBase, server.url(""));
    // Codes with capitals are asked alone, one request each.
    std::vector<Holding> holdings;
    // 3 × kRefreshConnections single-code requests need several rounds of the allowed connections.
    for (std::size_t i = 0; i < 3 * kRefreshConnections; ++i) {
        holdings.push_back({"SH6010" + std::to_string(10 + i), "5.2", "1000"});
    }
    RefreshReplies replies = fetchRefreshReplies(refreshRequestFor(holdings));
    // The server answers every request with the same index entry, so each quote is exactly those
    // bytes.
    EXPECT_EQ(replies.quotes, std::vector<std::string>(holdings.size(), kIndexUp));
    // At most the bound in flight but more than one, and no more connections than the bound, so
    // later requests reuse open connections.
    EXPECT_LE(server.peakInFlight(), static_cast<int>(kRefreshConnections));
    EXPECT_GT(server.peakInFlight(), 1) << "the requests ran one after another";
    EXPECT_LE(server.connectionCount(), kRefreshConnections);
}

TEST(MonitorRefresh, RefusedConnectionGivesEmptyRepliesAndMissingRows) {
    // A base URL where nothing accepts connections.
    ScopedDeployment service(&Deployment::serviceBase, CaptureServer::closedBaseUrl());
    std::vector<Holding> holdings = {{"sh601988", "5.2", "1000"}};
    RefreshReplies replies = fetchRefreshReplies(refreshRequestFor(holdings));
    EXPECT_EQ(replies.quotes, std::vector<std::string>{""});
    EXPECT_EQ(replies.indexes, std::vector<std::string>{""});
    MonitorRefresh refresh = buildMonitorRefresh(holdings, replies);
    EXPECT_EQ(refresh.rows[0], (MonitorRow{"sh601988", "--", "--", "--", "--"}));
    // With no quotes the total is 0, and the title is still set.
    EXPECT_EQ(refresh.title, "总盈亏：0元 岚湖股票监控");
}

// A server that sends a byte a second keeps each request under its "too slow" rule; the
// refresh still ends within its limit, with the holdings it could not ask shown as missing,
// instead of one request's time-out for every round of helpers.
TEST(MonitorRefresh, TricklingServerCannotHoldTheRefreshPastItsLimit) {
    SimProcess sim({"--fault", "trickle"});
    ScopedDeployment base(&Deployment::serviceBase, sim.baseUrl());
    // 3 × kRefreshConnections holdings, all with the same code.
    std::vector<Holding> holdings(3 * kRefreshConnections, {"sh601988", "5.2", "1000"});
    auto start = std::chrono::steady_clock::now();
    RefreshReplies replies = fetchRefreshReplies(refreshRequestFor(holdings));
    // Three seconds beyond kRefreshTimeLimit is the allowed overrun.
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              kRefreshTimeLimit + std::chrono::seconds(3));
    MonitorRefresh refresh = buildMonitorRefresh(holdings, replies);
    for (std::size_t i = 0; i < holdings.size(); ++i) {
        EXPECT_EQ(refresh.rows[i], (MonitorRow{"sh601988", "--", "--", "--", "--"})) << i;
    }
}

TEST(MonitorRefresh, CancelledBeforeStartAsksNothing) {
    CaptureServer server;
    ScopedDeployment base(&Deployment::serviceBase, server.url(""));
    std::stop_source stopped;
    // The stop is requested before the fetch begins, so quotes stay empty rather than holding one
    // empty reply per holding, and the server sees no request.
    stopped.request_stop();
    RefreshReplies replies =
        fetchRefreshReplies(refreshRequestFor({{"sh601988", "5.2", "1000"}}), stopped.get_token());
    EXPECT_TRUE(replies.quotes.empty());
    EXPECT_TRUE(server.requests().empty());
}

} // namespace
