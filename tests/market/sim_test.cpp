/*
 * Runs the quote simulator as a child process through SimProcess and talks to it over raw HTTP,
 * then feeds the replies to the same parsers the app uses. Each test starts its own simulator with
 * its own arguments or environment and checks started() before sending anything. The tests cover
 * normal quote, list, chart and site pages; fixed replies served from a folder; each --fault mode;
 * latency; keep-alive; malformed requests; and how the process exits. Exit code 0 means a clean
 * stop and 2 means rejected arguments.
 */
#include "market/numbers.h"
#include "market/quote.h"
#include "platform/charset.h"
#include "platform/files.h"
#include "support/raw_http_get.h"
#include "support/sim_process.h"
#include "support/test_env.h"
#include "tools/update_cipher.h"

#include <QImage>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace std::chrono_literals;

struct KnownCode {
    std::string code;
    std::string name;
};

// Codes the simulator lists, with the names both of its services must return for them.
const KnownCode kKnownCodes[] = {
    {"sh601988", "中国银行"}, {"sz000858", "五粮液"},   {"sh000001", "上证指数"},
    {"sh600519", "贵州茅台"}, {"sz000001", "平安银行"},
};

// Returns the text between the first and second occurrence of the delimiter, or an empty string
// when there are fewer than two. For example, "a~1.1~b" with '~' gives "1.1".
std::string fieldBetween(const std::string& text, char delimiter) {
    std::size_t start = text.find(delimiter);
    std::size_t end = text.find(delimiter, start + 1);
    return start == std::string::npos || end == std::string::npos
               ? std::string()
               : text.substr(start + 1, end - start - 1);
}

// Both reply formats must parse for every known code and agree on name and price. The Tencent
// symbol is the code minus its two-letter prefix, and a Sina reply's last piece is the closing
// quote, semicolon and newline.
TEST(QuoteSim, TencentAndSinaRepliesParseAndAgree) {
    SimProcess sim;
    ASSERT_TRUE(sim.started());
    for (const auto& known : kKnownCodes) {
        RawResponse tencent = rawHttpGet(sim.port(), "/q=" + known.code);
        ASSERT_EQ(tencent.status, 200) << known.code;
        EXPECT_TRUE(tencent.complete);
        auto quote = parseTencentReply(tencent.body);
        ASSERT_TRUE(quote.has_value()) << known.code;
        EXPECT_EQ(quote->code, known.code);
        EXPECT_EQ(quote->name, known.name);
        EXPECT_EQ(quote->symbol, known.code.substr(2));
        EXPECT_GT(toDouble(quote->price), 0);
        EXPECT_GE(quote->pieces.size(), 50u);
        EXPECT_LE(quote->pieces.size(), 90u);

        RawResponse sina = rawHttpGet(sim.port(), "/list=" + known.code);
        ASSERT_EQ(sina.status, 200);
        auto detail = parseSinaReply(sina.body);
        ASSERT_TRUE(detail.has_value()) << known.code;
        EXPECT_EQ(detail->name, known.name);
        EXPECT_EQ(detail->price, quote->price);
        EXPECT_EQ(detail->pieces.back(), "\";\n");
        EXPECT_GE(toDouble(detail->high), toDouble(detail->low));
        EXPECT_GT(toDouble(detail->volumeShares), 0);
    }
}

// Piece 4 of a Tencent reply is read as the previous close, and the change field must equal price
// minus that close, formatted with two decimals.
TEST(QuoteSim, ChangeFieldsMatchThePriceAndPreviousClose) {
    SimProcess sim;
    ASSERT_TRUE(sim.started());
    auto quote = parseTencentReply(rawHttpGet(sim.port(), "/q=sz000858").body);
    ASSERT_TRUE(quote.has_value());
    double previousClose = toDouble(quote->pieces[4]);
    EXPECT_EQ(formatFixed2(toDouble(quote->price) - previousClose), quote->change);
}

TEST(QuoteSim, ListedIndexesFundsAndSharesOfEveryExchangeHaveTheirNames) {
    SimProcess sim;
    ASSERT_TRUE(sim.started());
    const KnownCode listed[] = {
        {"sz300750", "宁德时代"},   {"bj830799", "艾融软件"},   {"sh688111", "金山办公"},
        {"hk09988", "阿里巴巴-SW"}, {"sh510300", "沪深300ETF"}, {"sz399006", "创业板指"},
    };
    for (const KnownCode& known : listed) {
        auto quote = parseTencentReply(rawHttpGet(sim.port(), "/q=" + known.code).body);
        ASSERT_TRUE(quote.has_value()) << known.code;
        EXPECT_EQ(quote->name, known.name);
        EXPECT_EQ(quote->code, known.code);
        auto detail = parseSinaReply(rawHttpGet(sim.port(), "/list=" + known.code).body);
        ASSERT_TRUE(detail.has_value()) << known.code;
        EXPECT_EQ(detail->name, known.name);
    }
}

// Hong Kong entries use a different layout of 19 pieces, with a 10-character date that has '/' at
// index 4 and a 5-character time.
TEST(QuoteSim, HongKongCodesGetSinasHongKongLayout) {
    SimProcess sim;
    ASSERT_TRUE(sim.started());
    std::string body = rawHttpGet(sim.port(), "/list=hk00700").body;
    EXPECT_TRUE(body.starts_with("var hq_str_hk00700=\"TENCENT,")) << body;
    auto detail = parseSinaReply(body);
    ASSERT_TRUE(detail.has_value());
    EXPECT_EQ(detail->pieces.size(), 19u);
    EXPECT_EQ(detail->name, "腾讯控股");
    EXPECT_EQ(detail->date.size(), 10u);
    EXPECT_EQ(detail->date[4], '/');
    EXPECT_EQ(detail->time.size(), 5u);
    EXPECT_GT(toDouble(detail->volumeShares), 0);
    EXPECT_GE(toDouble(detail->high), toDouble(detail->price));
    EXPECT_LE(toDouble(detail->low), toDouble(detail->price));
}

// Matching is exact: a wrong case, a wrong length, an unknown prefix or an empty code all get the
// services' no-match bodies with status 200, and neither parser accepts them.
TEST(QuoteSim, UnknownCodesGetTheServicesNoSuchCodeAnswers) {
    SimProcess sim;
    ASSERT_TRUE(sim.started());
    // Well-formed codes that are not listed are as unknown as mistyped ones.
    for (std::string code : {"SH601988", "sh60198", "sh6019881", "xx123456", "601988", "",
                             "sh600002", "hk99999", "bj830798"}) {
        RawResponse tencent = rawHttpGet(sim.port(), "/q=" + code);
        EXPECT_EQ(tencent.status, 200);
        EXPECT_EQ(tencent.body, "v_pv_none_match=\"1\";\n") << code;
        EXPECT_FALSE(parseTencentReply(tencent.body).has_value());
        RawResponse sina = rawHttpGet(sim.port(), "/list=" + code);
        EXPECT_EQ(sina.body, "var hq_str_" + code + "=\"\";\n");
        EXPECT_FALSE(parseSinaReply(sina.body).has_value());
    }
}

// Both services answer a list of codes with one entry per code in the order asked; a code they
// do not know gets its own entry for no such code.
TEST(QuoteSim, ListsOfCodesGetOneEntryPerCode) {
    SimProcess sim;
    ASSERT_TRUE(sim.started());
    RawResponse tencent = rawHttpGet(sim.port(), "/q=sh601988,sx1,sz000858");
    ASSERT_EQ(tencent.status, 200);
    std::vector<TencentEntry> entries = splitTencentEntries(tencent.body);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].key, "sh601988");
    EXPECT_EQ(entries[1].bytes, "v_pv_none_match=\"1\";\n");
    EXPECT_EQ(entries[2].key, "sz000858");
    auto liquor = parseTencentReply(entries[2].bytes);
    ASSERT_TRUE(liquor.has_value());
    EXPECT_EQ(liquor->name, "五粮液");

    RawResponse sina = rawHttpGet(sim.port(), "/list=sh601988,sx1,sz000858");
    ASSERT_EQ(sina.status, 200);
    // The Sina body arrives in GBK, so it is converted before searching for the UTF-8 names.
    std::string text = gbkToUtf8(sina.body);
    std::size_t bank = text.find("var hq_str_sh601988=\"中国银行,");
    std::size_t unknown = text.find("var hq_str_sx1=\"\";\n");
    std::size_t liquorLine = text.find("var hq_str_sz000858=\"五粮液,");
    EXPECT_NE(bank, std::string::npos);
    EXPECT_LT(bank, unknown);
    EXPECT_LT(unknown, liquorLine);
    EXPECT_NE(liquorLine, std::string::npos);
}

// One character of this name is two bytes whose second byte is the tilde, so a reader that splits
// on every tilde byte would break it; the name must still come out whole.
TEST(QuoteSim, NameWithATildeByteArrivesWhole) {
    SimProcess sim;
    ASSERT_TRUE(sim.started());
    RawResponse reply = rawHttpGet(sim.port(), "/q=sz002999");
    EXPECT_NE(reply.body.find("\xB3\x7E"), std::string::npos);
    auto quote = parseTencentReply(reply.body);
    ASSERT_TRUE(quote.has_value());
    EXPECT_EQ(quote->name, "硚口精工");
    EXPECT_EQ(quote->symbol, "002999");
}

// Thirty polls under the same seed must give the same sequence of prices, and the price must
// change at least once. If the simulator fails to start, fewer than 30 prices come back and the
// size check fails.
TEST(QuoteSim, PricesWalkAndTheSameSeedWalksTheSameWay) {
    auto prices = [](const std::vector<std::string>& args) {
        SimProcess sim(args);
        std::vector<std::string> seen;
        for (int i = 0; i < 30 && sim.started(); ++i) {
            auto quote = parseTencentReply(rawHttpGet(sim.port(), "/q=sh600519").body);
            seen.push_back(quote ? quote->price : "none");
        }
        return seen;
    };
    auto first = prices({"--seed", "42"});
    ASSERT_EQ(first.size(), 30u);
    EXPECT_EQ(prices({"--seed", "42"}), first);
    EXPECT_NE(std::count(first.begin(), first.end(), first.front()), 30);
}

// Each chart kind is a 545×300 GIF89a with a white corner and a non-white point inside. The server
// rejects the upper-case code, the empty code and unknown kinds with 404, even though
// chartImageUrl can build such URLs.
TEST(QuoteSim, ChartsAreGifPicturesQtCanRead) {
    SimProcess sim;
    ASSERT_TRUE(sim.started());
    for (std::string kind : {"daily", "weekly", "monthly", "min"}) {
        RawResponse chart = rawHttpGet(sim.port(), "/newchart/" + kind + "/n/sh601988.gif");
        ASSERT_EQ(chart.status, 200) << kind;
        EXPECT_EQ(chart.headers["content-type"], "image/gif");
        EXPECT_EQ(chart.body.substr(0, 6), "GIF89a");
        QImage image = QImage::fromData(reinterpret_cast<const uchar*>(chart.body.data()),
                                        static_cast<int>(chart.body.size()), "GIF");
        ASSERT_FALSE(image.isNull()) << kind;
        EXPECT_EQ(image.width(), 545);
        EXPECT_EQ(image.height(), 300);
        EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
        // A chart is more than its background.
        EXPECT_NE(image.pixelColor(40, 150), QColor(Qt::white)) << kind;
    }
    EXPECT_EQ(rawHttpGet(sim.port(), "/newchart/daily/n/SH601988.gif").status, 404);
    EXPECT_EQ(rawHttpGet(sim.port(), "/newchart/daily/n/.gif").status, 404);
    EXPECT_EQ(rawHttpGet(sim.port(), "/newchart/yearly/n/sh601988.gif").status, 404);
}

// An empty LANHU_PROBE_MARKER keeps the default marker; a non-empty one replaces it in the page
// completely.
TEST(QuoteSim, ProbePageHoldsTheMarker) {
    {
        SimProcess sim({}, {{"LANHU_PROBE_MARKER", ""}});
        ASSERT_TRUE(sim.started());
        RawResponse page = rawHttpGet(sim.port(), "/");
        EXPECT_EQ(page.status, 200);
        EXPECT_NE(page.body.find("百度一下"), std::string::npos);
    }
    SimProcess sim({}, {{"LANHU_PROBE_MARKER", "岚湖测试"}});
    ASSERT_TRUE(sim.started());
    RawResponse page = rawHttpGet(sim.port(), "/");
    EXPECT_NE(page.body.find("岚湖测试"), std::string::npos);
    EXPECT_EQ(page.body.find("百度一下"), std::string::npos);
}

// The update page holds three ciphered fields: the version between '~' signs, an https address
// between '*' signs and GBK notes between '$' signs. Each field must decipher with the built-in
// key.
TEST(QuoteSim, UpdatePageFieldsDecipherWithTheBuiltInKey) {
    for (std::string version : {"1.1", "1.0"}) {
        SimProcess sim({"--update-version", version});
        ASSERT_TRUE(sim.started());
        RawResponse page = rawHttpGet(sim.port(), "/lanhu-monitor/update.html");
        ASSERT_EQ(page.status, 200);
        EXPECT_EQ(DecipherField(fieldBetween(page.body, '~'), kUpdateCipherKey), version);
        std::string address = DecipherField(fieldBetween(page.body, '*'), kUpdateCipherKey);
        EXPECT_TRUE(address.starts_with("https://")) << address;
        std::string notes =
            gbkToUtf8(DecipherField(fieldBetween(page.body, '$'), kUpdateCipherKey));
        EXPECT_NE(notes.find("监控小窗"), std::string::npos) << notes;
    }
}

TEST(QuoteSim, FeedbackHelpAndSitePagesAreServed) {
    SimProcess sim;
    ASSERT_TRUE(sim.started());
    for (std::string path : {"/lanhu-monitor/feedback.html",
                             "/lanhu-monitor/help/exchange-prefix.html", "/lanhu-monitor/"}) {
        RawResponse page = rawHttpGet(sim.port(), path);
        EXPECT_EQ(page.status, 200) << path;
        EXPECT_NE(page.body.find("<html"), std::string::npos) << path;
    }
    EXPECT_EQ(rawHttpGet(sim.port(), "/nothing-here").status, 404);
}

// A file named after the request path replaces the generated body, and "/" serves index.html. A
// code with no file is still generated, and a list mixes the two per code. A path that climbs out
// with ".." gets 404 and none of the outside file.
TEST(QuoteSim, RepliesFolderServesFixedBodiesAndStaysInside) {
    std::string folder = makeTestFolder("replies");
    std::string fixed = "v_sh601988=\"fixed\";\n";
    ASSERT_TRUE(writeFileAtomic(folder + "/q=sh601988", fixed));
    std::filesystem::create_directories(folder + "/newchart/min/n");
    ASSERT_TRUE(writeFileAtomic(folder + "/newchart/min/n/sz000858.gif", "GIF89a-fixed"));
    ASSERT_TRUE(writeFileAtomic(folder + "/index.html", "fixed home"));
    ASSERT_TRUE(writeFileAtomic(testRoot() + "/secret", "outside"));

    SimProcess sim({"--replies", folder});
    ASSERT_TRUE(sim.started());
    EXPECT_EQ(rawHttpGet(sim.port(), "/q=sh601988").body, fixed);
    EXPECT_EQ(rawHttpGet(sim.port(), "/newchart/min/n/sz000858.gif").body, "GIF89a-fixed");
    EXPECT_EQ(rawHttpGet(sim.port(), "/").body, "fixed home");
    // Codes without a file still get generated answers.
    EXPECT_TRUE(parseTencentReply(rawHttpGet(sim.port(), "/q=sz000858").body).has_value());
    // A list takes each code's fixed body where there is one.
    std::string listed = rawHttpGet(sim.port(), "/q=sz000858,sh601988").body;
    EXPECT_TRUE(listed.starts_with("v_sz000858=\"")) << listed;
    EXPECT_TRUE(listed.ends_with(fixed)) << listed;
    RawResponse escape = rawHttpGet(sim.port(), "/../secret");
    EXPECT_EQ(escape.body.find("outside"), std::string::npos);
    EXPECT_EQ(escape.status, 404);
}

TEST(QuoteSim, FaultEmptyAnswers200WithNothing) {
    SimProcess sim({"--fault", "empty"});
    ASSERT_TRUE(sim.started());
    RawResponse reply = rawHttpGet(sim.port(), "/q=sh601988");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.contentLength, 0u);
    EXPECT_TRUE(reply.body.empty());
    EXPECT_FALSE(parseTencentReply(reply.body).has_value());
}

// The first reply is cut in the middle of a two-byte character, so it ends on a lead byte of 0x81
// or above. The second is cut inside the last number, so it still parses, and only Content-Length
// exceeding the body size shows the loss.
TEST(QuoteSim, FaultCutSendsLessThanContentLengthAndCloses) {
    SimProcess sim({"--fault", "cut"});
    ASSERT_TRUE(sim.started());
    RawResponse reply = rawHttpGet(sim.port(), "/q=sh601988", 10s);
    EXPECT_EQ(reply.status, 200);
    EXPECT_FALSE(reply.timedOut);
    ASSERT_TRUE(reply.contentLength.has_value());
    EXPECT_LT(reply.body.size(), *reply.contentLength);
    EXPECT_FALSE(reply.complete);
    // The cut falls inside a GBK character: the last byte is a lead byte without its partner.
    ASSERT_FALSE(reply.body.empty());
    EXPECT_GE(static_cast<unsigned char>(reply.body.back()), 0x81);

    // The next cut falls inside the last number: every field arrives, the last one short, so
    // only the missing bytes tell the reply is broken.
    RawResponse numberCut = rawHttpGet(sim.port(), "/q=sh601988", 10s);
    ASSERT_TRUE(numberCut.contentLength.has_value());
    EXPECT_LT(numberCut.body.size(), *numberCut.contentLength);
    ASSERT_FALSE(numberCut.body.empty());
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(numberCut.body.back())) ||
                numberCut.body.back() == '.');
    EXPECT_TRUE(parseTencentReply(numberCut.body).has_value());
}

// The connection is accepted but never answered: status stays 0 after the 2 s timeout, and the
// stuck simulator must still stop cleanly.
TEST(QuoteSim, FaultSilentAcceptsAndNeverAnswers) {
    SimProcess sim({"--fault", "silent"});
    ASSERT_TRUE(sim.started());
    RawResponse reply = rawHttpGet(sim.port(), "/q=sh601988", 2s);
    EXPECT_TRUE(reply.timedOut);
    EXPECT_EQ(reply.status, 0);
    EXPECT_EQ(sim.stop(), 0);
}

TEST(QuoteSim, FaultNotFoundAndRedirectLoop) {
    SimProcess notFound({"--fault", "notfound"});
    SimProcess loop({"--fault", "redirect-loop"});
    ASSERT_TRUE(notFound.started() && loop.started());
    EXPECT_EQ(rawHttpGet(notFound.port(), "/q=sh601988").status, 404);
    for (const char* target : {"/q=sh601988", "/redirect-loop"}) {
        RawResponse reply = rawHttpGet(loop.port(), target);
        EXPECT_EQ(reply.status, 302);
        EXPECT_EQ(reply.headers["location"], "/redirect-loop");
    }
}

// The body is complete and at least 64 bytes long, but it does not contain the code's quote entry.
TEST(QuoteSim, FaultGarbageSendsRandomBytes) {
    SimProcess sim({"--fault", "garbage"});
    ASSERT_TRUE(sim.started());
    RawResponse reply = rawHttpGet(sim.port(), "/q=sh601988");
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.complete);
    EXPECT_GE(reply.body.size(), 64u);
    EXPECT_EQ(reply.body.find("v_sh601988"), std::string::npos);
}

// 50 × 1024 × 1024 = 52,428,800 bytes, starting with a real entry prefix; the 60 s timeout gives
// the transfer room to finish.
TEST(QuoteSim, FaultOversizedSendsFiftyMegabytes) {
    SimProcess sim({"--fault", "oversized"});
    ASSERT_TRUE(sim.started());
    RawResponse reply = rawHttpGet(sim.port(), "/q=sh601988", 60s);
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.complete);
    EXPECT_EQ(reply.body.size(), 50u * 1024 * 1024);
    EXPECT_TRUE(reply.body.starts_with("v_sh601988="));
}

// The headers arrive with status 200, but no body byte does before the 3 s timeout, and a stop
// request still ends the process with code 0.
TEST(QuoteSim, FaultSlowStallsAfterTheHeadersYetStopsOnRequest) {
    SimProcess sim({"--fault", "slow"});
    ASSERT_TRUE(sim.started());
    RawResponse reply = rawHttpGet(sim.port(), "/q=sh601988", 3s);
    EXPECT_TRUE(reply.timedOut);
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.body.empty());
    EXPECT_FALSE(reply.complete);
    EXPECT_EQ(sim.stop(), 0);
}

TEST(QuoteSim, LatencyDelaysEachAnswer) {
    SimProcess sim({"--latency", "400"});
    ASSERT_TRUE(sim.started());
    auto start = std::chrono::steady_clock::now();
    RawResponse reply = rawHttpGet(sim.port(), "/q=sh601988");
    EXPECT_GE(std::chrono::steady_clock::now() - start, 400ms);
    EXPECT_TRUE(parseTencentReply(reply.body).has_value());
}

// The three requests are sent together. The last one asks for Connection: close, so the server
// ends the connection and the exchange finishes without a timeout. The first response carries
// keep-alive.
TEST(QuoteSim, KeepAliveAnswersSeveralRequestsOnOneConnection) {
    SimProcess sim;
    ASSERT_TRUE(sim.started());
    std::string requests = "GET /q=sh601988 HTTP/1.1\r\nHost: x\r\n\r\n"
                           "GET /list=sh601988 HTTP/1.1\r\nHost: x\r\n\r\n"
                           "GET /q=sz000858 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    RawExchange exchange = rawHttpExchange(sim.port(), requests);
    EXPECT_FALSE(exchange.timedOut);
    auto responses = parseRawResponses(exchange.bytes);
    ASSERT_EQ(responses.size(), 3u);
    EXPECT_EQ(responses[0].headers["connection"], "keep-alive");
    EXPECT_TRUE(parseTencentReply(responses[0].body).has_value());
    EXPECT_TRUE(parseSinaReply(responses[1].body).has_value());
    EXPECT_EQ(parseTencentReply(responses[2].body)->name, "五粮液");
    EXPECT_EQ(responses[2].headers["connection"], "close");
}

// Bad request lines, unsupported methods, huge Content-Length values and oversized headers each
// get a status code. A normal request afterwards still gets 200, which shows the simulator
// survived them.
TEST(QuoteSim, MalformedRequestsGetErrorsNotACrash) {
    SimProcess sim;
    ASSERT_TRUE(sim.started());
    const std::pair<std::string, int> cases[] = {
        {"NONSENSE\r\n\r\n", 400},
        {"GET /q=sh601988 SPDY/9\r\n\r\n", 400},
        {"POST /q=sh601988 HTTP/1.1\r\nContent-Length: 3\r\nConnection: close\r\n\r\nabc", 405},
        {"GET / HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\n", 413},
        {"GET / HTTP/1.1\r\nX: " + std::string(20000, 'a'), 431},
    };
    for (const auto& [request, status] : cases) {
        auto responses = parseRawResponses(rawHttpExchange(sim.port(), request).bytes);
        ASSERT_FALSE(responses.empty()) << request.substr(0, 40);
        EXPECT_EQ(responses.front().status, status) << request.substr(0, 40);
    }
    EXPECT_EQ(rawHttpGet(sim.port(), "/q=sh601988").status, 200);
}

// A stop request gives exit code 0, and so does the simulator noticing that its stdin has closed.
TEST(QuoteSim, StopsOnSigtermAndWhenStdinCloses) {
    SimProcess terminated;
    ASSERT_TRUE(terminated.started());
    EXPECT_EQ(terminated.stop(), 0);

    SimProcess orphaned;
    ASSERT_TRUE(orphaned.started());
    orphaned.closeStdin();
    EXPECT_EQ(orphaned.waitForExit(10s), 0);
}

// An unknown fault, a port above 65535, a latency that is not a number and an unknown flag each
// prevent startup and end the process with code 2.
TEST(QuoteSim, BadArgumentsEndWithAnError) {
    for (std::vector<std::string> args : {std::vector<std::string>{"--fault", "sometimes"},
                                          {"--port", "70000"},
                                          {"--latency", "soon"},
                                          {"--bogus"}}) {
        SimProcess sim(args);
        EXPECT_FALSE(sim.started());
        EXPECT_EQ(sim.waitForExit(10s), 2);
    }
}

} // namespace
