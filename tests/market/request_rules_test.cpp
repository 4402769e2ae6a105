/*
 * Pins the pure helpers behind HTTP requests: method numbers, header-block building and
 * normalising, cookie collection and merging, reading response status and location, URL splitting,
 * and decoding page text by its declared charset. requestHeaderBlock and fetchHeaderBlock both
 * take caller header lines first and fill in defaults only for names the caller left out. They
 * differ in their default lines, in how they add cookies and in how they end the block. The cases
 * are tables, so a new rule can be pinned by adding one row.
 */
#include "market/http_fetch.h"
#include "market/http_request.h"
#include "market/request_rules.h"

#include <gtest/gtest.h>

namespace {

using Pair = std::pair<std::string, std::string>;

// Numbers 0 to 7 index a fixed table of method names; 8, -1 and every other number fall back to
// "GET" instead of failing.
TEST(RequestRules, MethodNumbersOutsideTheTableMeanGet) {
    const std::pair<int, std::string_view> cases[] = {
        {0, "GET"},    {1, "POST"},  {2, "HEAD"},    {3, "PUT"}, {4, "OPTIONS"},
        {5, "DELETE"}, {6, "TRACE"}, {7, "CONNECT"}, {8, "GET"}, {-1, "GET"},
    };
    for (auto [number, name] : cases) {
        EXPECT_EQ(methodName(number), name) << number;
    }
}

// Each dash-separated part of a name gets its first letter raised and keeps the rest as it is
// ("cACHE" becomes "CACHE"). Lines without a colon are dropped, and so is the trailing CRLF. Only
// the first colon splits name from value, so "b:c" stays whole.
TEST(RequestRules, NormalizeHeaderNamesCapitalisesEachPartAndDropsLinesWithoutColon) {
    const Pair cases[] = {
        {"referer: x", "Referer: x"},
        {"content-type: y", "Content-Type: y"},
        {"x-requested-with: a\r\nno colon here\r\naccept: b:c\r\n",
         "X-Requested-With: a\r\nAccept: b:c"},
        {"cACHE-control: no-cache", "CACHE-Control: no-cache"},
        {"", ""},
    };
    for (const auto& [block, expected] : cases) {
        EXPECT_EQ(normalizeHeaderNames(block), expected) << block;
    }
}

// The name must match exactly, including case, and be followed by a colon, so "Connection-Extra"
// does not count. The first matching line wins, and a missing name gives an empty string.
TEST(RequestRules, HeaderValueReadsTheFirstLineOfThatName) {
    std::string block = "Connection-Extra: 1\r\nConnection: keep-alive\r\nConnection: close";
    EXPECT_EQ(headerValue(block, "Connection"), "keep-alive");
    EXPECT_EQ(headerValue(block, "connection"), "");
    EXPECT_EQ(headerValue(block, "Host"), "");
}

// Only lines that start with "Set-Cookie:" in exactly that case are taken. The value is trimmed
// and cut at its first ';', empty values are skipped, and the results are joined with "; ".
TEST(RequestRules, CollectSetCookiesTakesEachCookieBeforeItsAttributes) {
    const Pair cases[] = {
        {"HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nSet-Cookie: b=2\r\n\r\n", "a=1; b=2"},
        {"HTTP/1.1 200 OK\r\nset-cookie: a=1\r\nX-Set-Cookie: b=2\r\n\r\n", ""},
        {"HTTP/1.1 200 OK\r\nSet-Cookie:  c=3 ;HttpOnly\r\n\r\n", "c=3"},
        {"HTTP/1.1 200 OK\r\nSet-Cookie: \r\nSet-Cookie: d=4\r\n\r\n", "d=4"},
        // Without attributes every "Set-Cookie:" goes, also one that taking another out forms.
        {"HTTP/1.1 200 OK\r\nSet-Cookie: Set-Set-Cookie:Cookie: e=5\r\n\r\n", "e=5"},
        {"HTTP/1.1 200 OK\r\n\r\n", ""},
    };
    for (const auto& [block, expected] : cases) {
        EXPECT_EQ(collectSetCookies(block), expected) << block;
    }
}

// New cookies come first and old ones follow unless the new text already has their name. Names
// compare case-sensitively, repeats collapse to one, and bare tokens such as "flag" count as
// names. A value of "deleted" removes that name from both sides. Trace of the first case: b=3 is
// kept, c is deleted, the old b is replaced, and the old a is added, giving "b=3; a=1".
TEST(RequestRules, MergeCookieTexts) {
    struct Case {
        std::string oldCookies, newCookies, expected;
    };
    const Case cases[] = {
        {"a=1; b=2", "b=3; c=deleted", "b=3; a=1"},
        {"a=1", "", "a=1"},
        {"", "a=1", "a=1"},
        {"a=1;", " b=2; ", "b=2; a=1"},
        {"a=1; a=1", "b=2; b=2", "b=2; a=1"},
        {"A=1", "a=2", "a=2; A=1"},
        {"a=1; flag", "flag; b=2", "flag; b=2; a=1"},
        {"a=1", "a=deleted", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mergeCookieTexts(c.oldCookies, c.newCookies), c.expected)
            << c.oldCookies << " + " << c.newCookies;
    }
}

// The status text is everything after the first space of the status line. Location is matched in
// any case and the last such line wins, so "/b" beats "/a"; "Content-Location" is not a match.
TEST(RequestRules, StatusAndLocationOfAResponseHeader) {
    std::string block = "HTTP/1.1 302 Found\r\nlocation: /a\r\nLOCATION: /b\r\n\r\n";
    EXPECT_EQ(responseStatusText(block), "302 Found");
    EXPECT_EQ(responseLocation(block), "/b");
    EXPECT_EQ(responseStatusText("HTTP/1.1 404 Not Found\r\n\r\n"), "404 Not Found");
    // A status line with nothing after the version gives empty text rather than failing.
    EXPECT_EQ(responseStatusText("HTTP/1.1 "), "");
    EXPECT_EQ(responseLocation("HTTP/1.1 200 OK\r\nContent-Location: /x\r\n\r\n"), "");
}

// isHttpErrorText must accept every step's error text and reject any status, including an empty
// string and a bare number, so callers can tell a failed request from a served one.
TEST(RequestRules, ErrorTextsAreToldApartFromResponseStatuses) {
    for (HttpStep step :
         {HttpStep::Url, HttpStep::Connection, HttpStep::Receiving, HttpStep::Reading}) {
        EXPECT_TRUE(isHttpErrorText(httpErrorText(step))) << httpErrorText(step);
    }
    for (const char* status : {"200 OK", "404 Not Found", "", "713"}) {
        EXPECT_FALSE(isHttpErrorText(status)) << status;
    }
}

// Methods 1 and 3 always get a body, even an empty one; method 0 gets none; another method gets
// one when text is given. Given bytes win over text. Text is not sent as its UTF-8 bytes but
// converted, which the last case pins byte for byte.
TEST(RequestRules, RequestBodyIsSentForPostAndPutEvenWhenEmpty) {
    EXPECT_EQ(requestBody(1, "", ""), std::optional<std::string>(""));
    EXPECT_EQ(requestBody(3, "", ""), std::optional<std::string>(""));
    EXPECT_EQ(requestBody(0, "", ""), std::nullopt);
    EXPECT_EQ(requestBody(5, "", "x"), std::optional<std::string>("x"));
    EXPECT_EQ(requestBody(1, "bytes", "text"), std::optional<std::string>("bytes"));
    EXPECT_EQ(requestBody(1, "", "价"), std::optional<std::string>("\xBC\xDB"));
}

// The default request lines in their fixed order, with no trailing CRLF, so cases can append to
// them or cut off the last line.
const std::string kDefaultLines =
    "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)\r\n"
    "Accept: text/html, application/xhtml+xml, */*\r\n"
    "Accept-Encoding: identity\r\n"
    "Accept-Language: zh-cn\r\n"
    "Cache-Control: no-cache";

// Cookies are added as a line of their own, with a CRLF before and after, even when there are no
// default lines to follow. A cookies string that already starts with a Cookie name is used as it
// is. A caller header named Cookie, in any case, makes the cookies option be ignored.
TEST(RequestHeaderBlock, CookieLineRules) {
    struct Case {
        const char* name;
        HttpRequestOptions options;
        std::string expected;
    };
    const Case cases[] = {
        {"no cookies, no line", {}, kDefaultLines},
        {"cookies become a Cookie line",
         {.cookies = "a=1; b=2"},
         kDefaultLines + "\r\nCookie: a=1; b=2\r\n"},
        {"cookies that carry their own name go as they are",
         {.cookies = "cookie: a=1", .addDefaultHeaders = false},
         "\r\ncookie: a=1\r\n"},
        {"a caller's Cookie line wins",
         {.cookies = "a=1", .headers = "cookie: z=9", .addDefaultHeaders = false},
         "Cookie: z=9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(requestHeaderBlock(c.options), c.expected) << c.name;
    }
}

// Caller lines lead, and a caller line of any case suppresses the default with the same name. In
// the POST case, the caller's Cache-Control drops the default last line, and the form Content-Type
// is appended. Keep-alive Connection lines are dropped wherever they sit. With normalizing off,
// the names stay as typed and the block keeps a trailing CRLF.
TEST(RequestHeaderBlock, CallerLinesComeFirstAndSuppressTheirDefaults) {
    struct Case {
        const char* name;
        HttpRequestOptions options;
        std::string expected;
    };
    const Case cases[] = {
        {"a lower-case agent line replaces the default one",
         {.headers = "user-agent: X", .addDefaultHeaders = true},
         "User-Agent: X\r\nAccept: text/html, application/xhtml+xml, */*\r\n"
         "Accept-Encoding: identity\r\nAccept-Language: zh-cn\r\nCache-Control: no-cache"},
        {"a POST gets the form type",
         {.method = 1, .headers = "Cache-Control: max-age=0"},
         "Cache-Control: max-age=0\r\n" + kDefaultLines.substr(0, kDefaultLines.rfind("\r\n")) +
             "\r\nContent-Type: application/x-www-form-urlencoded"},
        {"names are left alone when asked",
         {.headers = "x-a: 1", .addDefaultHeaders = false, .normalizeHeaderNames = false},
         "x-a: 1\r\n"},
        {"a keep-alive line is dropped",
         {.headers = "Connection: keep-alive\r\nX-A: 1", .addDefaultHeaders = false},
         "X-A: 1"},
        {"a keep-alive line at the end is dropped too",
         {.headers = "X-A: 1\r\nConnection: keep-alive", .addDefaultHeaders = false},
         "X-A: 1"},
        {"other Connection lines stay",
         {.headers = "Connection: close", .addDefaultHeaders = false},
         "Connection: close"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(requestHeaderBlock(c.options), c.expected) << c.name;
    }
}

// Defaults follow the caller lines in the order Accept, Referer, Accept-Language. The Referer is
// the fetched URL itself unless the caller named one. A POST gets the form Content-Type unless the
// caller supplied one. Cookies are appended with a leading CRLF and nothing after it, unlike
// requestHeaderBlock, and an empty cookies string adds nothing.
TEST(FetchHeaderBlock, DefaultsFollowTheCallerLines) {
    const std::string url = "http://hq.sinajs.cn/list=sh600519";
    struct Case {
        const char* name;
        HttpFetchOptions options;
        std::string expected;
    };
    const Case cases[] = {
        {"no caller lines", {}, "Accept: */*\r\nReferer: " + url + "\r\nAccept-Language: zh-cn"},
        {"a caller referer",
         {.headers = "referer: R"},
         "Referer: R\r\nAccept: */*\r\nAccept-Language: zh-cn"},
        {"a POST",
         {.method = 1},
         "Accept: */*\r\nReferer: " + url +
             "\r\nAccept-Language: zh-cn\r\nContent-Type: application/x-www-form-urlencoded"},
        {"a POST with its own type",
         {.method = 1, .headers = "content-type: text/plain"},
         "Content-Type: text/plain\r\nAccept: */*\r\nReferer: " + url +
             "\r\nAccept-Language: zh-cn"},
        {"cookies", {.cookies = "a=1", .addDefaultHeaders = false}, "\r\nCookie: a=1"},
        {"a whole cookie line",
         {.cookies = "Cookie: a=1", .addDefaultHeaders = false},
         "\r\nCookie: a=1"},
        {"cookies given empty add nothing", {.cookies = "", .addDefaultHeaders = false}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fetchHeaderBlock(url, c.options), c.expected) << c.name;
    }
}

// The agent comes from a caller User-Agent line matched in any case, with its value trimmed;
// without one, the fixed older agent string is used.
TEST(FetchAgent, CallerLineElseOldExplorer) {
    const Pair cases[] = {
        {"", "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)"},
        {"Referer: R", "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)"},
        {"Referer: R\r\nuser-agent:  Lanhu/1.0 \r\nAccept: */*", "Lanhu/1.0"},
        {"User-Agent: X", "X"},
    };
    for (const auto& [headers, agent] : cases) {
        EXPECT_EQ(fetchAgent(headers), agent) << headers;
    }
}

// Hosts are lowercased and IPv6 brackets are kept. The port appears in the host only when the URL
// gives one. A missing scheme means http, and the default port follows the scheme in any case: 80
// or 443. A missing path becomes "/", and a bare query gets "/" in front of it. A port too large
// for an int gives 0 but still appears in the host text.
TEST(UrlParts, HostPortAndPath) {
    struct Case {
        std::string url, host, hostWithPort;
        int port;
        std::string path;
    };
    const Case cases[] = {
        {"http://hq.sinajs.cn/list=sh600519", "hq.sinajs.cn", "hq.sinajs.cn", 80, "/list=sh600519"},
        {"HTTPS://Example.COM/A/b?Q=1", "example.com", "example.com", 443, "/A/b?Q=1"},
        {"https://example.com:8443", "example.com", "example.com:8443", 8443, "/"},
        {"127.0.0.1:9000/q=sh1", "127.0.0.1", "127.0.0.1:9000", 9000, "/q=sh1"},
        {"http://host?x=1", "host", "host", 80, "/?x=1"},
        {"http://[::1]:8080/p", "[::1]", "[::1]:8080", 8080, "/p"},
        {"http://[::1]/p", "[::1]", "[::1]", 80, "/p"},
        {"http://host:99999999999/", "host", "host:99999999999", 0, "/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(urlHost(c.url), c.host) << c.url;
        EXPECT_EQ(urlHost(c.url, true), c.hostWithPort) << c.url;
        EXPECT_EQ(urlPort(c.url), c.port) << c.url;
        EXPECT_EQ(urlPath(c.url), c.path) << c.url;
    }
}

// Found by the URL fuzz target: a port that fits an int but no TCP port came back as given.
TEST(UrlParts, PortBeyondTheLastTcpPortIsNoPort) {
    // Any port above 65535 gives 0, even one that fits an int, while 65535 itself is kept.
    for (const char* url :
         {"http://host:65536/", "http://host:8447844/c", "78]:8447844/c]:844/c"}) {
        EXPECT_EQ(urlPort(url), 0) << url;
    }
    EXPECT_EQ(urlPort("http://host:65535/"), 65535);
}

// The declared charset is honoured, but gb2312 is read as the wider GBK. An unknown or missing
// charset falls back to the same GBK reading. A meta tag that starts at byte 1024 is not seen, so
// that page is decoded as if it had no meta tag at all.
TEST(DecodePageText, FollowsTheDeclaredCharsetUnlessItIsGbk) {
    // "镕" exists in GBK but not in strict GB2312: a gb2312 page must still come out whole.
    const std::string rongGbk = "\xE9\x46";
    const Pair cases[] = {
        {"<META charset=UTF-8>价格", "<META charset=UTF-8>价格"},
        {"<meta charset=\"gb2312\">" + rongGbk, "<meta charset=\"gb2312\">镕"},
        {"<meta charset=GBK>" + rongGbk, "<meta charset=GBK>镕"},
        {"no meta " + rongGbk, "no meta 镕"},
        {"<meta charset=x-no-such-charset>" + rongGbk, "<meta charset=x-no-such-charset>镕"},
        {std::string(1024, ' ') + "<meta charset=utf-8>" + rongGbk,
         std::string(1024, ' ') + "<meta charset=utf-8>镕"},
        {"<meta charset=big5>\xA4\xA4", "<meta charset=big5>中"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(decodePageText(bytes), text) << bytes;
    }
}

} // namespace
