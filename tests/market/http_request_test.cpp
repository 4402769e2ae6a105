/*
 * Drives httpRequest and httpGetBytes against a local CaptureServer, which records each raw
 * request and answers with a scripted reply. The tests compare the request's head lines, the
 * returned body and the out-parameters with exact expectations. Each test builds its own server,
 * so the request list it inspects holds only that test's traffic. httpRequest reports through
 * optional pointers in HttpRequestOptions: status, headers, cookies, location and raw bytes.
 * httpGetBytes returns bytes only, and an empty string when it fails. The last test talks to a
 * SimProcess started with a fault flag instead of the in-process server.
 */
#include "market/http_request.h"
#include "platform/charset.h"
#include "support/capture_server.h"
#include "support/sim_process.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

using Lines = std::vector<std::string>;

// The default lines in the order the request writes them. Tests splice them in after the request
// line and Host. The agent line comes first, so a test can drop it with begin() + 1.
const Lines kDefaultLines = {
    "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)",
    "Accept: text/html, application/xhtml+xml, */*",
    "Accept-Encoding: identity",
    "Accept-Language: zh-cn",
    "Cache-Control: no-cache",
};

// Uses the loopback address and the port the server bound, which is the same host and port that
// server.url() puts into the URL.
std::string hostLine(const CaptureServer& server) {
    return "Host: 127.0.0.1:" + std::to_string(server.port());
}

// head is taken by value, so the caller's list stays untouched and the extended copy is returned.
Lines concat(Lines head, const Lines& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST(HttpRequest, QuoteRequestSendsExactlyTheFiveDefaultLines) {
    // The reply goes out as GBK bytes while the expected body is UTF-8 text, so the body check
    // shows that the returned text is decoded from GBK when the answer declares no charset.
    const std::string reply = utf8ToGbk("v_sh600519=\"1~贵州茅台~600519~1500.00\";\n");
    CaptureServer server(CaptureServer::reply("200 OK", "Content-Type: text/html\r\n", reply));
    std::string status;

    // statusOut receives the code and reason of the status line, without the protocol word.
    std::string body = httpRequest(server.url("/q=sh600519"), {.statusOut = &status});

    EXPECT_EQ(body, "v_sh600519=\"1~贵州茅台~600519~1500.00\";\n");
    EXPECT_EQ(status, "200 OK");
    // ASSERT rather than EXPECT, because the next check indexes requests()[0] and would read past
    // an empty list.
    ASSERT_EQ(server.requests().size(), 1u);
    // Host is the only line of libcurl's own: HTTP/1.1 requires it.
    EXPECT_EQ(CaptureServer::headLines(server.requests()[0]),
              concat({"GET /q=sh600519 HTTP/1.1", hostLine(server)}, kDefaultLines));
}

TEST(HttpRequest, CallerAgentLineReplacesTheDefault) {
    CaptureServer server;
    // The caller's lower-case name takes the default agent's slot and is written as User-Agent.
    // Matching is therefore case-insensitive, and the name is normalized before sending.
    httpRequest(server.url(), {.headers = "user-agent: X"});
    Lines expected = concat({"GET / HTTP/1.1", hostLine(server), "User-Agent: X"},
                            Lines(kDefaultLines.begin() + 1, kDefaultLines.end()));
    EXPECT_EQ(CaptureServer::headLines(server.requests().at(0)), expected);
}

TEST(HttpRequest, PostAddsTheFormTypeUnlessTheCallerNamedOne) {
    struct Case {
        std::string headers;
        Lines expected;
    };
    // Without a caller type, the form type is inserted between Accept-Language and Cache-Control.
    // With one, the caller's line leads and no form type is added. Content-Length 10 is the GBK
    // size of the body: six ASCII bytes plus two bytes for each of the two Chinese characters. The
    // UTF-8 form would be 12 bytes.
    const Case cases[] = {
        {"",
         {"User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)",
          "Accept: text/html, application/xhtml+xml, */*", "Accept-Encoding: identity",
          "Accept-Language: zh-cn", "Content-Type: application/x-www-form-urlencoded",
          "Cache-Control: no-cache", "Content-Length: 10"}},
        {"content-type: text/plain",
         {"Content-Type: text/plain",
          "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)",
          "Accept: text/html, application/xhtml+xml, */*", "Accept-Encoding: identity",
          "Accept-Language: zh-cn", "Cache-Control: no-cache", "Content-Length: 10"}},
    };
    for (const Case& c : cases) {
        CaptureServer server;
        // method 1 is sent as POST, as the expected request line shows.
        httpRequest(server.url("/form"),
                    {.method = 1, .bodyText = "a=1&b=价格", .headers = c.headers});
        std::string request = server.requests().at(0);
        EXPECT_EQ(CaptureServer::headLines(request),
                  concat({"POST /form HTTP/1.1", hostLine(server)}, c.expected))
            << c.headers;
        EXPECT_EQ(CaptureServer::body(request), utf8ToGbk("a=1&b=价格"));
    }
}

TEST(HttpRequest, LibcurlAddsNoAcceptExpectOrTypeOfItsOwn) {
    CaptureServer server;
    // 2 * 1024 * 1024 = 2097152 bytes, the Content-Length expected below. With the defaults
    // switched off, the head may hold only Host and Content-Length, with no Expect, Accept or
    // Content-Type line added by the transfer library, and the whole body must arrive.
    const std::string bytes(2 * 1024 * 1024, 'x');
    httpRequest(server.url("/upload"),
                {.method = 3, .addDefaultHeaders = false, .bodyBytes = bytes});
    std::string request = server.requests().at(0);
    EXPECT_EQ(CaptureServer::headLines(request),
              (Lines{"PUT /upload HTTP/1.1", hostLine(server), "Content-Length: 2097152"}));
    EXPECT_EQ(CaptureServer::body(request), bytes);
}

TEST(HttpRequest, OtherMethodsAndCredentials) {
    struct Case {
        HttpRequestOptions options;
        Lines expected;
    };
    const std::string base = "/m";
    // The expected lines fix the method numbers: 2 is HEAD and 5 is DELETE. 9 still goes out as
    // GET and carries its one-byte body. A user without a password produces no Authorization line.
    const Case cases[] = {
        {{.method = 2, .addDefaultHeaders = false}, {"HEAD /m HTTP/1.1"}},
        {{.method = 5, .addDefaultHeaders = false}, {"DELETE /m HTTP/1.1"}},
        {{.method = 9, .bodyText = "q", .addDefaultHeaders = false},
         {"GET /m HTTP/1.1", "Content-Length: 1"}},
        {{.user = "u", .password = "p", .addDefaultHeaders = false},
         {"GET /m HTTP/1.1", "Authorization: Basic dTpw"}},
        {{.user = "u", .addDefaultHeaders = false}, {"GET /m HTTP/1.1"}},
    };
    for (const Case& c : cases) {
        CaptureServer server;
        std::string status;
        HttpRequestOptions options = c.options;
        options.statusOut = &status;
        httpRequest(server.url(base), options);
        Lines lines = CaptureServer::headLines(server.requests().at(0));
        // Host is always the second line and holds the per-test port, so it is removed before
        // comparing with the fixed lists.
        lines.erase(lines.begin() + 1); // Host
        EXPECT_EQ(lines, c.expected) << c.expected.front();
        EXPECT_EQ(status, "200 OK");
    }
}

TEST(HttpRequest, ProxyGetsTheFullUrlAndItsOwnCredentials) {
    CaptureServer proxy(CaptureServer::reply("200 OK", "", "via proxy"));
    // The .invalid name cannot resolve, so only the proxy can answer. The expected request line
    // carries the absolute URL, Host names the target rather than the proxy, and the proxy
    // credentials go in Proxy-Authorization.
    std::string body = httpRequest("http://quotes.invalid/q=sh600519",
                                   {.proxy = "127.0.0.1:" + std::to_string(proxy.port()),
                                    .proxyUser = "pu",
                                    .proxyPassword = "pp",
                                    .addDefaultHeaders = false});
    EXPECT_EQ(body, "via proxy");
    EXPECT_EQ(CaptureServer::headLines(proxy.requests().at(0)),
              (Lines{"GET http://quotes.invalid/q=sh600519 HTTP/1.1", "Host: quotes.invalid",
                     "Proxy-Authorization: Basic cHU6cHA="}));
}

TEST(HttpRequest, CookiesAreSentAsGivenAndMergedWithTheAnswer) {
    CaptureServer server(CaptureServer::reply("200 OK",
                                              "Set-Cookie: b=3; path=/\r\nSet-Cookie: c=deleted; "
                                              "expires=Thu, 01 Jan 1970 00:00:00 GMT\r\n",
                                              "ok"));
    std::string cookiesOut;
    // With merging on, cookiesOut lists the answer's b=3 first, then the sent a=1, whose b=2 was
    // replaced. The c cookie, set with an expiry in the past, is dropped.
    httpRequest(server.url(),
                {.cookies = "a=1; b=2", .cookiesOut = &cookiesOut, .addDefaultHeaders = false});
    EXPECT_EQ(cookiesOut, "b=3; a=1");
    // The caller's cookie string goes out unchanged as the last head line.
    EXPECT_EQ(CaptureServer::headLines(server.requests().at(0)).back(), "Cookie: a=1; b=2");

    // With mergeCookies false, only the answer's Set-Cookie pairs come back, as sent, including
    // the expired one.
    httpRequest(server.url(), {.cookies = "a=1; b=2",
                               .cookiesOut = &cookiesOut,
                               .mergeCookies = false,
                               .addDefaultHeaders = false});
    EXPECT_EQ(cookiesOut, "b=3; c=deleted");
}

TEST(HttpRequest, NotFoundKeepsItsStatusTextAndBody) {
    // The header block is built once so that headersOut can be compared byte for byte, from the
    // status line through the closing blank line.
    const std::string header = "HTTP/1.1 404 Not Found\r\nContent-Length: 7\r\nX-Why: gone\r\n\r\n";
    CaptureServer server(header + "missing");
    std::string status, headers, bytes;
    std::string body =
        httpRequest(server.url("/nope"),
                    {.headersOut = &headers, .statusOut = &status, .bodyBytesOut = &bytes});
    EXPECT_EQ(body, "missing");
    EXPECT_EQ(status, "404 Not Found");
    EXPECT_EQ(headers, header);
    EXPECT_EQ(bytes, "missing");
}

TEST(HttpRequest, RedirectsAreFollowedUnlessSwitchedOff) {
    // Only /old gets a 302. Following it means a second request, for /new.
    CaptureServer server([](const std::string& request) -> std::optional<std::string> {
        if (request.starts_with("GET /old ")) {
            return CaptureServer::reply("302 Found", "Location: /new\r\n", "moved");
        }
        return CaptureServer::reply("200 OK", "", "arrived");
    });
    std::string status, location;
    EXPECT_EQ(httpRequest(server.url("/old"),
                          {.noRedirect = true, .locationOut = &location, .statusOut = &status}),
              "moved");
    EXPECT_EQ(status, "302 Found");
    EXPECT_EQ(location, "/new");
    ASSERT_EQ(server.requests().size(), 1u);

    // After the unfollowed call, a followed one adds two requests, the original and the redirect
    // target. That is why the count goes from 1 to 3.
    EXPECT_EQ(httpRequest(server.url("/old"), {.locationOut = &location, .statusOut = &status}),
              "arrived");
    EXPECT_EQ(status, "200 OK");
    // location is cleared when the final answer carries no Location header, overwriting the "/new"
    // from the first call.
    EXPECT_EQ(location, "");
    ASSERT_EQ(server.requests().size(), 3u);
    EXPECT_TRUE(server.requests()[2].starts_with("GET /new HTTP/1.1\r\n"));
}

TEST(HttpRequest, PageIsDecodedByItsDeclaredCharset) {
    const std::string utf8Page = "<html><head><META http-equiv=\"Content-Type\" "
                                 "content=\"text/html; charset=UTF-8\"></head>贵州茅台</html>";
    const std::string gbPage = "<html><head><meta charset=\"gb2312\"></head>朱镕基</html>";
    // The first page declares its charset through an upper-case META http-equiv tag, the second
    // through a meta charset attribute. The third declares nothing and is read as GBK.
    const std::pair<std::string, std::string> pages[] = {
        {utf8Page, utf8Page},        // sent as UTF-8 bytes
        {utf8ToGbk(gbPage), gbPage}, // sent as GBK bytes, one of them outside GB2312
        {utf8ToGbk("无声明"), "无声明"},
    };
    for (const auto& [bytes, text] : pages) {
        CaptureServer server(CaptureServer::reply("200 OK", "", bytes));
        std::string raw;
        EXPECT_EQ(httpRequest(server.url(), {.bodyBytesOut = &raw}), text);
        // bodyBytesOut keeps the bytes as received, before any decoding.
        EXPECT_EQ(raw, bytes);
    }
}

TEST(HttpRequest, FailuresNameTheStepThatFailed) {
    enum class Target { Server, RefusedPort, BadUrl };
    struct Case {
        const char* name;
        Target target;
        std::optional<std::string> answer;
        HttpRequestOptions options;
        std::string expectedStatus;
    };
    const Case cases[] = {
        {"refused connection", Target::RefusedPort, "", {}, "711 发送请求失败!"},
        {"not a URL", Target::BadUrl, "", {}, "701 解析URL地址失败!"},
        {"silent server", Target::Server, std::nullopt, {.timeoutSeconds = 1}, "712 服务器未响应!"},
        {"closed without answer", Target::Server, "", {}, "712 服务器未响应!"},
        {"garbage instead of HTTP", Target::Server, "hello there\r\n\r\n", {}, "712 服务器未响应!"},
        {"body cut short",
         Target::Server,
         "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n1.5",
         {},
         "713 读取数据失败!"},
        {"line without colon",
         Target::Server,
         "",
         {.headers = "no colon", .normalizeHeaderNames = false},
         "710 设置协议头失败!"},
        {"line with a bare line feed",
         Target::Server,
         "",
         {.headers = "X-A: 1\nX-B: 2", .normalizeHeaderNames = false},
         "710 设置协议头失败!"},
    };
    for (const Case& c : cases) {
        // The handler returns the case's answer for every request. nullopt keeps the server
        // silent, so the one-second timeout ends the wait. An empty string closes the connection
        // without a reply.
        CaptureServer server([&c](const std::string&) { return c.answer; });
        std::string url = c.target == Target::RefusedPort ? CaptureServer::closedBaseUrl()
                          : c.target == Target::BadUrl    ? "not a url"
                                                          : server.url("/q=sh600519");
        // Starting from "stale" proves that each failure overwrote the status.
        std::string status = "stale";
        HttpRequestOptions options = c.options;
        options.statusOut = &status;
        // Every failure, whatever the step, returns an empty body.
        EXPECT_EQ(httpRequest(url, options), "") << c.name;
        EXPECT_EQ(status, c.expectedStatus) << c.name;
    }
}

TEST(HttpRequest, CutBodyKeepsWhatCameInTheBytes) {
    // Content-Length promises 100 bytes but only four arrive. The returned text is empty, yet the
    // bytes received and the cookie from the header are still reported.
    CaptureServer server("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nSet-Cookie: s=1\r\n\r\n12.3");
    std::string bytes, cookies;
    EXPECT_EQ(httpRequest(server.url(), {.cookiesOut = &cookies, .bodyBytesOut = &bytes}), "");
    EXPECT_EQ(bytes, "12.3");
    EXPECT_EQ(cookies, "s=1");
}

TEST(HttpGetBytes, ReturnsTheExactBytesOfA2xxAnswer) {
    // The length is passed explicitly because the data holds a NUL byte at index 6. Without it the
    // string would stop at "GIF89a", 6 characters instead of 10.
    const std::string picture("GIF89a\0\x01\x02\xff", 10);
    CaptureServer server(CaptureServer::reply("200 OK", "Content-Type: image/gif\r\n", picture));
    EXPECT_EQ(httpGetBytes(server.url("/newchart/daily/n/sh600519.gif")), picture);
    // The connection was closed after the first answer; the kept handle must reconnect.
    EXPECT_EQ(httpGetBytes(server.url("/again")), picture);
    EXPECT_TRUE(server.requests().at(0).starts_with("GET /newchart/daily/n/sh600519.gif HTTP/1.1"));
}

TEST(HttpGetBytes, FailuresGiveEmptyBytes) {
    CaptureServer notFound(CaptureServer::reply("404 Not Found", "", "missing"));
    CaptureServer serverError(CaptureServer::reply("500 Internal Server Error", "", "oops"));
    CaptureServer cut("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nhalf");
    // A 404, a 500, a cut body, a refused port, a non-HTTP scheme and an empty URL all have to
    // give empty bytes.
    const std::string urls[] = {
        notFound.url(),
        serverError.url(),
        cut.url(),
        CaptureServer::closedBaseUrl() + "/",
        "ftp://127.0.0.1/file",
        "",
    };
    for (const std::string& url : urls) {
        EXPECT_EQ(httpGetBytes(url), "") << url;
    }
}

TEST(HttpGetBytes, GivesUpOnASilentServer) {
    CaptureServer server([](const std::string&) { return std::optional<std::string>(); });
    EXPECT_EQ(httpGetBytes(server.url()), "");
    // Only one request is recorded, so httpGetBytes does not retry after the silent server.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(HttpGetBytes, SeveralThreadsAtOnce) {
    CaptureServer server([](const std::string& request) -> std::optional<std::string> {
        // Skips the 4 characters of "GET " and takes the text up to the next space: "GET /t1/3
        // HTTP/1.1" gives "/t1/3".
        std::string path = request.substr(4, request.find(' ', 4) - 4);
        return CaptureServer::reply("200 OK", "", "body of " + path);
    });
    // Keep-alive lets connections stay open across the many calls made from the threads at once.
    server.setKeepAlive(true);
    constexpr int kThreads = 4;
    constexpr int kCalls = 25;
    // Each thread counts mismatches in its own slot, so the counters need no lock.
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kCalls; ++i) {
                std::string path = "/t" + std::to_string(t) + "/" + std::to_string(i);
                wrong[t] += httpGetBytes(server.url(path)) != "body of " + path;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong, std::vector<int>(kThreads, 0));
    // 4 threads times 25 calls gives 100 requests, one for each call.
    EXPECT_EQ(server.requests().size(), static_cast<std::size_t>(kThreads * kCalls));
}

} // namespace

namespace {

// A 50 MB answer to a quote request is a broken transfer, not 50 MB of memory.
TEST(HttpGetBytes, OversizedReplyIsAFailedTransfer) {
    SimProcess sim({"--fault", "oversized"});
    ASSERT_TRUE(sim.started());
    EXPECT_TRUE(httpGetBytes(sim.baseUrl() + "/q=sh601988").empty());
    std::string status;
    HttpRequestOptions options;
    options.statusOut = &status;
    EXPECT_TRUE(httpRequest(sim.baseUrl() + "/q=sh000001", options).empty());
    // An oversized answer is reported with the same read-failure status as a body cut short.
    EXPECT_EQ(status, "713 读取数据失败!");
}

} // namespace
