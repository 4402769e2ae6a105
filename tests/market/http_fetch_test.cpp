/*
 * Checks httpFetch against local servers: CaptureServer records each raw request and sends a
 * scripted reply, while SocksServer plays a SOCKS5 proxy for one connection. The tests compare
 * request head lines in exact order, so the order in which httpFetch writes its headers is part of
 * what is tested. They also cover POST form types, cookie merging, the returned header block,
 * redirects, proxies and failures.
 */
#include "market/http_fetch.h"
#include "platform/charset.h"
#include "support/capture_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using Lines = std::vector<std::string>;

// In every request head listed in full below, this agent line comes third, after the request line
// and Host.
const std::string kAgentLine = "User-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";

// recv may return fewer bytes than asked, so it loops; a closed connection or an error gives
// false.
bool readExactly(int fd, unsigned char* out, std::size_t length) {
    while (length > 0) {
        ssize_t got = ::recv(fd, out, length, 0);
        if (got <= 0) {
            return false;
        }
        out += got;
        length -= static_cast<std::size_t>(got);
    }
    return true;
}

// MSG_NOSIGNAL keeps a peer that has closed from raising SIGPIPE in the test process.
void writeBytes(int fd, std::string_view bytes) {
    (void)!::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

// Plays a SOCKS5 proxy without authentication for one connection and answers the tunnelled
// request itself, remembering which host and port the client asked for.
class SocksServer {
public:
    SocksServer() {
        // Binding port 0 on loopback lets the system pick a free port, which getsockname then
        // reads back; the serving thread starts only after the port is known.
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 1);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serveOne(); });
    }
    ~SocksServer() {
        ::shutdown(m_listener, SHUT_RDWR); // ends a wait in accept when no client came
        // The thread is joined before the listener is closed, so accept never runs on a closed
        // descriptor.
        m_thread.join();
        ::close(m_listener);
    }
    int port() const { return m_port; }
    // The target is written on the server thread, hence the lock.
    std::string target() const {
        std::lock_guard lock(m_mutex);
        return m_target;
    }

private:
    void serveOne() {
        int fd = ::accept(m_listener, nullptr, nullptr);
        if (fd < 0) {
            return;
        }
        handshakeAndAnswer(fd);
        ::close(fd);
    }

    void handshakeAndAnswer(int fd) {
        unsigned char head[5];
        unsigned char methods[255];
        // head takes two bytes here and five below; methods can hold any count up to 255, the most
        // a one-byte field allows.
        if (!readExactly(fd, head, 2) || head[0] != 5 || !readExactly(fd, methods, head[1])) {
            return;
        }
        writeBytes(fd, std::string_view("\x05\x00", 2));
        // VER CMD RSV ATYP=3 (a host name) LEN, then the name and the port.
        if (!readExactly(fd, head, 5) || head[3] != 3) {
            return;
        }
        std::string host(head[4], '\0');
        unsigned char port[2];
        if (!readExactly(fd, reinterpret_cast<unsigned char*>(host.data()), host.size()) ||
            !readExactly(fd, port, 2)) {
            return;
        }
        {
            std::lock_guard lock(m_mutex);
            // The port arrives high byte first: bytes 0 and 80 give 0*256+80 = 80, as in
            // probe.invalid:80.
            m_target = host + ":" + std::to_string(port[0] * 256 + port[1]);
        }
        // The length is given explicitly because the reply holds zero bytes; it must reach the
        // client before the tunnelled request is read.
        writeBytes(fd, std::string_view("\x05\x00\x00\x01\0\0\0\0\0\0", 10));
        std::string request;
        unsigned char byte = 0;
        // Reading one byte at a time stops exactly at the blank line that ends the request head.
        while (!request.ends_with("\r\n\r\n") && readExactly(fd, &byte, 1)) {
            request += static_cast<char>(byte);
        }
        writeBytes(fd, CaptureServer::reply("200 OK", "", "via socks5"));
    }

    int m_listener = -1;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::string m_target;
    std::thread m_thread;
};

std::string hostLine(const CaptureServer& server) {
    return "Host: 127.0.0.1:" + std::to_string(server.port());
}

TEST(HttpFetch, SinaRequestWithItsRefererLine) {
    const std::string reply = utf8ToGbk("var hq_str_sh600519=\"贵州茅台,1500.00\";\n");
    CaptureServer server(CaptureServer::reply("200 OK", "", reply));

    // The caller's lower-case referer is sent as Referer and placed before Accept, unlike the
    // default referer in the next test.
    std::string bytes = httpFetch(server.url("/list=sh600519"),
                                  {.headers = "referer: https://finance.sina.com.cn"});

    EXPECT_EQ(bytes, reply);
    EXPECT_EQ(
        CaptureServer::headLines(server.requests().at(0)),
        (Lines{"GET /list=sh600519 HTTP/1.1", hostLine(server), kAgentLine,
               "Referer: https://finance.sina.com.cn", "Accept: */*", "Accept-Language: zh-cn"}));
}

TEST(HttpFetch, WithoutHeadersTheUrlIsItsOwnReferer) {
    CaptureServer server;
    const std::string url = server.url("/list=sh600519");
    httpFetch(url);
    // With no headers, the URL itself is sent as Referer, after Accept.
    EXPECT_EQ(CaptureServer::headLines(server.requests().at(0)),
              (Lines{"GET /list=sh600519 HTTP/1.1", hostLine(server), kAgentLine, "Accept: */*",
                     "Referer: " + url, "Accept-Language: zh-cn"}));
}

TEST(HttpFetch, PostAddsTheFormTypeUnlessTheCallerNamedOne) {
    const std::pair<std::string, Lines> cases[] = {
        {"Referer: R",
         {"Referer: R", "Accept: */*", "Accept-Language: zh-cn",
          "Content-Type: application/x-www-form-urlencoded", "Content-Length: 3"}},
        {"content-type: text/plain\r\nReferer: R",
         {"Content-Type: text/plain", "Referer: R", "Accept: */*", "Accept-Language: zh-cn",
          "Content-Length: 3"}},
    };
    for (const auto& [headers, expected] : cases) {
        CaptureServer server;
        // Method 1 makes a POST; the form type follows Accept-Language unless the caller named a
        // type, which then comes first in the usual capitalisation, and Content-Length 3 counts
        // the body a=1.
        httpFetch(server.url("/post"), {.method = 1, .bodyText = "a=1", .headers = headers});
        Lines lines = CaptureServer::headLines(server.requests().at(0));
        Lines head = {"POST /post HTTP/1.1", hostLine(server), kAgentLine};
        head.insert(head.end(), expected.begin(), expected.end());
        EXPECT_EQ(lines, head) << headers;
        EXPECT_EQ(CaptureServer::body(server.requests().at(0)), "a=1");
    }
}

TEST(HttpFetch, CookiesGivenAreSentAndMerged) {
    CaptureServer server(CaptureServer::reply("200 OK", "Set-Cookie: b=3; path=/\r\n", "ok"));
    std::string cookiesOut;
    httpFetch(server.url(), {.cookies = "a=1; b=2", .cookiesOut = &cookiesOut});
    // The reply's b=3 replaces the sent b=2 and comes first, its path attribute is dropped and a=1
    // is kept, giving b=3; a=1, while the Cookie line goes out last as given.
    EXPECT_EQ(cookiesOut, "b=3; a=1");
    EXPECT_EQ(CaptureServer::headLines(server.requests().at(0)).back(), "Cookie: a=1; b=2");

    // Without cookies given, only the reply's cookie comes back.
    httpFetch(server.url(), {.cookiesOut = &cookiesOut});
    EXPECT_EQ(cookiesOut, "b=3");
}

TEST(HttpFetch, HeaderBlockIsReturnedOnlyWhenItFits5000Bytes) {
    const std::pair<std::size_t, bool> cases[] = {{100, true}, {6000, false}};
    for (auto [padding, returned] : cases) {
        std::string header = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\nSet-Cookie: k=v\r\nX-Pad: " +
                             std::string(padding, 'p') + "\r\n\r\n";
        CaptureServer server(header + "body");
        std::string headersOut = "stale";
        std::string cookiesOut;
        EXPECT_EQ(httpFetch(server.url(), {.cookiesOut = &cookiesOut, .headersOut = &headersOut}),
                  "body");
        // A 100-byte pad keeps the header block under 5000 bytes, so it is returned with its blank
        // line; a 6000-byte pad empties headersOut, overwriting stale, while the cookie is still
        // collected.
        EXPECT_EQ(headersOut, returned ? header : "") << padding;
        EXPECT_EQ(cookiesOut, "k=v") << padding;
    }
}

TEST(HttpFetch, RedirectSwitch) {
    CaptureServer server([](const std::string& request) -> std::optional<std::string> {
        if (request.starts_with("GET /old ")) {
            return CaptureServer::reply("301 Moved Permanently", "Location: /new\r\n", "moved");
        }
        return CaptureServer::reply("200 OK", "", "arrived");
    });
    EXPECT_EQ(httpFetch(server.url("/old"), {.noRedirect = true}), "moved");
    EXPECT_EQ(httpFetch(server.url("/old")), "arrived");
    // Three requests: /old without following, then /old and /new when following.
    EXPECT_EQ(server.requests().size(), 3u);
}

TEST(HttpFetch, ProxyKinds) {
    CaptureServer proxy(CaptureServer::reply("200 OK", "", "via proxy"));
    std::string address = "127.0.0.1:" + std::to_string(proxy.port());
    EXPECT_EQ(httpFetch("http://probe.invalid/", {.proxy = address}), "via proxy");
    // An HTTP proxy receives the full URL in the request line, so the .invalid host is never
    // looked up.
    EXPECT_TRUE(proxy.requests().at(0).starts_with("GET http://probe.invalid/ HTTP/1.1\r\n"));

    SocksServer socks;
    EXPECT_EQ(httpFetch("http://probe.invalid/",
                        {.proxy = "127.0.0.1:" + std::to_string(socks.port()), .socksProxy = true}),
              "via socks5");
    // Through SOCKS5 the host name goes to the proxy unresolved, with port 80 taken from the http
    // scheme.
    EXPECT_EQ(socks.target(), "probe.invalid:80");
}

TEST(HttpFetch, FailuresGiveEmptyBytes) {
    // A reply cut short of its Content-Length, a connection closed without a reply and a closed
    // port each give empty bytes rather than a partial body.
    CaptureServer cut("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n1500.0");
    CaptureServer closed("");
    const std::string urls[] = {
        cut.url(),
        closed.url(),
        CaptureServer::closedBaseUrl() + "/",
    };
    for (const std::string& url : urls) {
        EXPECT_EQ(httpFetch(url), "") << url;
    }
}

} // namespace
