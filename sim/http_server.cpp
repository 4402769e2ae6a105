/*
 * Runs a small HTTP/1.1 server on the loopback interface that answers GET and HEAD through a
 * Router, or misbehaves in a chosen fault mode. run() polls the listening socket, and standard
 * input when asked, in 100 ms slices and hands each accepted socket to startConnection, which
 * counts it and serves it on a detached thread. serveConnection reads request heads, skips bodies
 * and calls respond, which shapes each reply by the fault mode. Every wait checks stopping(), so a
 * stop ends stalls within about a slice, and run() returns only after the connection count reaches
 * zero.
 */
#include "http_server.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Connections beyond this many in flight get an immediate 503 and are closed.
constexpr int kMaxConnections = 64;
// A buffered head larger than this that still lacks its blank line gets a 431.
constexpr std::size_t kMaxHeadBytes = 16 * 1024;
// A declared body above this size gets a 413 before any of it is read.
constexpr std::size_t kMaxRequestBody = 1024 * 1024;
// A connection that completes no request head for this long is dropped.
constexpr auto kIdleLimit = 30s;
// sendAll gives up once no byte could be sent for this long.
constexpr auto kSendStallLimit = 30s;
// No poll or sleep lasts longer than this, which bounds how late a stop is noticed.
constexpr auto kSlice = 100ms;
// Far beyond any client time-out, yet bounded so a forgotten simulator still answers in the
// end; a stop request ends the stall at once.
constexpr auto kSlowStall = 120s;
// The oversized fault declares, and sends, at least this many bytes.
constexpr std::size_t kOversizedBytes = 50 * 1024 * 1024;
// The Location the redirect-loop fault sends, whatever was asked for.
constexpr std::string_view kLoopTarget = "/redirect-loop";

struct FaultName {
    std::string_view name;
    FaultMode mode;
};

// Names accepted by faultModeNamed, matched exactly and in a linear scan; an unknown name yields
// nothing.
constexpr std::array kFaultNames = {
    FaultName{"none", FaultMode::None},
    FaultName{"slow", FaultMode::Slow},
    FaultName{"cut", FaultMode::Cut},
    FaultName{"empty", FaultMode::Empty},
    FaultName{"garbage", FaultMode::Garbage},
    FaultName{"oversized", FaultMode::Oversized},
    FaultName{"silent", FaultMode::Silent},
    FaultName{"notfound", FaultMode::NotFound},
    FaultName{"redirect-loop", FaultMode::RedirectLoop},
    FaultName{"trickle", FaultMode::Trickle},
};

struct StatusText {
    int status;
    std::string_view reason;
};

// Reason phrases for the status line; any status not listed is reported as Unknown.
constexpr std::array kStatusTexts = {
    StatusText{200, "OK"},
    StatusText{400, "Bad Request"},
    StatusText{404, "Not Found"},
    StatusText{405, "Method Not Allowed"},
    StatusText{413, "Payload Too Large"},
    StatusText{431, "Request Header Fields Too Large"},
    StatusText{501, "Not Implemented"},
    StatusText{503, "Service Unavailable"},
};

std::string_view reasonOf(int status) {
    for (const auto& entry : kStatusTexts) {
        if (entry.status == status) {
            return entry.reason;
        }
    }
    return "Unknown";
}

// Every reply carries Content-Length, so a kept-alive client knows where the body ends; an empty
// content type leaves that header out.
std::string responseHead(int status, std::string_view contentType, std::size_t length,
                         bool keepAlive) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reasonOf(status)) +
                       "\r\nServer: lanhu-quote-sim\r\n";
    if (!contentType.empty()) {
        head += "Content-Type: " + std::string(contentType) + "\r\n";
    }
    head += "Content-Length: " + std::to_string(length) + "\r\n";
    head += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    return head;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Just after the lead byte of the first double-byte character, so the client gets half a
// character; half the body when there is none.
std::size_t cutInsideCharacter(std::string_view body) {
    // The first byte of 0x81 or more is taken as a lead byte and the cut falls one byte after it;
    // e.g. "ab" followed by a two-byte character gives 3.
    for (std::size_t i = 0; i + 1 < body.size(); ++i) {
        if (static_cast<unsigned char>(body[i]) >= 0x81) {
            return i + 1;
        }
    }
    return body.size() / 2;
}

// Halfway through the body's last number ("0.36" arrives as "0."), so every field before it
// arrives whole and the reply still looks complete to a client that counts fields; half the
// body when it holds no number of two characters.
std::size_t cutInsideNumber(std::string_view body) {
    // E.g. a body ending "x,0.36": the last digit is at 5, the walk back stops at the comma so the
    // number starts at 2, its length is 4, and the cut at 4 sends "x,0.".
    std::size_t end = body.find_last_of("0123456789");
    if (end == std::string_view::npos) {
        return body.size() / 2;
    }
    std::size_t start = end;
    while (start > 0 && (isDigit(body[start - 1]) || body[start - 1] == '.')) {
        --start;
    }
    std::size_t length = end + 1 - start;
    // A lone digit cannot be split, so it falls back to half the body.
    return length >= 2 ? start + length / 2 : body.size() / 2;
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lowerAscii);
    return out;
}

// Strips spaces and tabs from both ends and a carriage return from the end.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// What serveConnection needs from a head; connection is absent when no Connection header was sent.
struct Request {
    std::string method;
    std::string target;
    bool http11 = false;
    std::optional<std::string> connection; // lower-cased
    std::size_t contentLength = 0;
    bool chunked = false;
};

// Nothing when the head is not an HTTP/1.x request.
std::optional<Request> parseHead(std::string_view head) {
    std::size_t lineEnd = head.find("\r\n");
    std::string_view line = head.substr(0, lineEnd);
    std::size_t firstSpace = line.find(' ');
    // When there is no first space the line is rejected below, whatever this second search finds.
    std::size_t secondSpace = line.find(' ', firstSpace + 1);
    if (firstSpace == std::string_view::npos || secondSpace == std::string_view::npos) {
        return std::nullopt;
    }
    Request request;
    request.method = std::string(line.substr(0, firstSpace));
    request.target = std::string(line.substr(firstSpace + 1, secondSpace - firstSpace - 1));
    std::string_view version = line.substr(secondSpace + 1);
    if (!version.starts_with("HTTP/1.") || request.target.empty()) {
        return std::nullopt;
    }
    // Any HTTP/1.x version other than exactly 1.0 counts as 1.1, which keeps the connection by
    // default.
    request.http11 = version != "HTTP/1.0";
    std::size_t at = lineEnd == std::string_view::npos ? head.size() : lineEnd + 2;
    while (at < head.size()) {
        // A last field without a CRLF runs to the end of the head.
        std::size_t end = std::min(head.find("\r\n", at), head.size());
        std::string_view field = head.substr(at, end - at);
        at = end + 2;
        std::size_t colon = field.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        std::string name = lowered(trimmed(field.substr(0, colon)));
        std::string_view value = trimmed(field.substr(colon + 1));
        if (name == "connection") {
            request.connection = lowered(value);
        } else if (name == "content-length") {
            // A Content-Length that is not entirely decimal digits, or that is too large for
            // size_t, invalidates the whole head and gets a 400.
            auto [end2, ec] =
                std::from_chars(value.data(), value.data() + value.size(), request.contentLength);
            if (ec != std::errc() || end2 != value.data() + value.size()) {
                return std::nullopt;
            }
        } else if (name == "transfer-encoding") {
            // Any Transfer-Encoding at all counts as chunked and is later answered with 501.
            request.chunked = true;
        }
    }
    return request;
}

// An explicit close wins over keep-alive; with neither token, HTTP/1.1 keeps the connection and
// 1.0 closes it.
bool wantsKeepAlive(const Request& request) {
    if (request.connection) {
        if (request.connection->find("close") != std::string::npos) {
            return false;
        }
        if (request.connection->find("keep-alive") != std::string::npos) {
            return true;
        }
    }
    return request.http11;
}

// Closing a socket with unread request bytes makes the kernel reset the connection, which can
// destroy the answer before the client reads it. So the sending side is shut first and what
// the client still sends is read away for a moment.
void closeGracefully(int fd) {
    ::shutdown(fd, SHUT_WR);
    // Draining stops after one second, at the client's end of stream or on a read error, whichever
    // comes first.
    auto deadline = std::chrono::steady_clock::now() + 1s;
    std::array<char, 4096> discard{};
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd watched{fd, POLLIN, 0};
        if (::poll(&watched, 1, static_cast<int>(kSlice.count())) > 0 &&
            ::recv(fd, discard.data(), discard.size(), 0) <= 0) {
            break;
        }
    }
    ::close(fd);
}

} // namespace

std::optional<FaultMode> faultModeNamed(std::string_view name) {
    for (const auto& entry : kFaultNames) {
        if (entry.name == name) {
            return entry.mode;
        }
    }
    return std::nullopt;
}

// The stop flag is bound by reference, so it must outlive the server.
HttpServer::HttpServer(Router& router, ServerSettings settings, const std::atomic<bool>& stopping)
    : m_router(router), m_settings(settings), m_stopping(stopping) {}

// Closes the listening socket only if run() has not already closed it.
HttpServer::~HttpServer() {
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
    }
}

// Either the caller's stop flag or, when run() watches it, the end of standard input stops the
// server.
bool HttpServer::stopping() const {
    return m_stopping.load() || m_stdinClosed.load();
}

// Binds only to 127.0.0.1. Port 0 lets the system choose a free port, and the bound port is read
// back and returned. On failure the error text is set and the socket stays open until destruction.
std::optional<int> HttpServer::listen(int port, std::string& error) {
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0) {
        error = std::system_category().message(errno);
        return std::nullopt;
    }
    int yes = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listenFd, 128) != 0) {
        error = std::system_category().message(errno);
        return std::nullopt;
    }
    socklen_t length = sizeof address;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

void HttpServer::run(bool stopAtStdinEof) {
    while (!stopping()) {
        std::array<pollfd, 2> watched = {pollfd{m_listenFd, POLLIN, 0},
                                         pollfd{STDIN_FILENO, POLLIN, 0}};
        // Standard input is polled only when asked, so a server meant to outlive its input does
        // not stop at its end.
        nfds_t count = stopAtStdinEof ? 2 : 1;
        if (::poll(watched.data(), count, static_cast<int>(kSlice.count())) <= 0) {
            continue;
        }
        // Any event on standard input leads to a read: data is discarded, while end of file or an
        // error marks it closed.
        if (stopAtStdinEof && watched[1].revents != 0) {
            std::array<char, 256> discard{};
            if (::read(STDIN_FILENO, discard.data(), discard.size()) <= 0) {
                m_stdinClosed = true;
            }
        }
        if ((watched[0].revents & POLLIN) != 0) {
            int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                // Heads and bodies go out in separate writes; without this a kept-alive
                // connection waits for the client's delayed acknowledgement between them.
                int noDelay = 1;
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
                startConnection(fd);
            }
        }
    }
    ::close(m_listenFd);
    m_listenFd = -1;
    // Waits until every detached connection thread has run finish, so none outlives the server.
    std::unique_lock lock(m_mutex);
    m_finished.wait(lock, [this] { return m_activeConnections == 0; });
}

void HttpServer::startConnection(int fd) {
    {
        std::lock_guard lock(m_mutex);
        if (m_activeConnections >= kMaxConnections) {
            // Over the limit, the 503 is sent without blocking and the socket is closed at once,
            // without changing the count.
            std::string busy = responseHead(503, "", 0, false);
            ::send(fd, busy.data(), busy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            ::close(fd);
            return;
        }
        ++m_activeConnections;
    }
    // finish closes the socket and lowers the count; it runs once, on the new thread or right here
    // if the thread cannot start.
    auto finish = [this, fd] {
        closeGracefully(fd);
        std::lock_guard lock(m_mutex);
        --m_activeConnections;
        m_finished.notify_all();
    };
    try {
        std::thread([this, fd, finish] {
            serveConnection(fd);
            finish();
        }).detach();
    } catch (const std::system_error&) {
        finish();
    }
}

void HttpServer::serveConnection(int fd) {
    std::string buffer;
    auto lastActivity = std::chrono::steady_clock::now();
    while (!stopping()) {
        std::size_t headEnd = buffer.find("\r\n\r\n");
        if (headEnd == std::string::npos) {
            // More than kMaxHeadBytes buffered with no blank line means the head is too large.
            if (buffer.size() > kMaxHeadBytes) {
                respond(fd, Response{431, "", ""}, false, false);
                return;
            }
            pollfd watched{fd, POLLIN, 0};
            if (::poll(&watched, 1, static_cast<int>(kSlice.count())) <= 0) {
                // Only waiting for a head is time-limited, so a kept-alive client silent for 30 s
                // between requests is dropped.
                if (std::chrono::steady_clock::now() - lastActivity > kIdleLimit) {
                    return;
                }
                continue;
            }
            std::array<char, 8192> chunk{};
            ssize_t got = ::recv(fd, chunk.data(), chunk.size(), 0);
            if (got <= 0) {
                return;
            }
            buffer.append(chunk.data(), static_cast<std::size_t>(got));
            lastActivity = std::chrono::steady_clock::now();
            continue;
        }
        auto request = parseHead(std::string_view(buffer).substr(0, headEnd));
        // The head and its blank line are removed, leaving any body or pipelined request bytes in
        // the buffer.
        buffer.erase(0, headEnd + 4);
        if (!request) {
            respond(fd, Response{400, "", ""}, false, false);
            return;
        }
        if (request->chunked) {
            respond(fd, Response{501, "", ""}, false, false);
            return;
        }
        if (request->contentLength > kMaxRequestBody) {
            respond(fd, Response{413, "", ""}, false, false);
            return;
        }
        // A request body means nothing here, but it must be read past to reach the next
        // request on the connection.
        while (buffer.size() < request->contentLength && !stopping()) {
            std::array<char, 8192> chunk{};
            pollfd watched{fd, POLLIN, 0};
            // Waiting for body bytes has no idle limit; the loop ends only when the body is in,
            // the peer closes, or the server stops.
            if (::poll(&watched, 1, static_cast<int>(kSlice.count())) <= 0) {
                continue;
            }
            ssize_t got = ::recv(fd, chunk.data(), chunk.size(), 0);
            if (got <= 0) {
                return;
            }
            buffer.append(chunk.data(), static_cast<std::size_t>(got));
        }
        // Only the body's bytes are dropped; anything after them is the start of the next request.
        buffer.erase(0, std::min(buffer.size(), request->contentLength));
        bool keepAlive = wantsKeepAlive(*request);
        bool headOnly = request->method == "HEAD";
        // The configured latency is applied before routing every request, in every fault mode.
        pause(m_settings.latency);
        // Methods other than GET and HEAD get 405 without reaching the router.
        Response response = request->method == "GET" || headOnly ? m_router.route(request->target)
                                                                 : Response{405, "", ""};
        if (!respond(fd, response, headOnly, keepAlive) || !keepAlive) {
            return;
        }
        lastActivity = std::chrono::steady_clock::now();
    }
}

// False when the connection must close after this reply.
bool HttpServer::respond(int fd, const Response& response, bool headOnly, bool keepAlive) {
    const std::string& body = response.body;
    auto plain = [&](const std::string& content) {
        std::string head =
            responseHead(response.status, response.contentType, content.size(), keepAlive);
        // The connection stays open only when the head and, unless HEAD, the body were both sent
        // and keep-alive was agreed.
        return sendAll(fd, head) && (headOnly || sendAll(fd, content)) && keepAlive;
    };
    switch (m_settings.fault) {
    case FaultMode::None:
        return plain(body);
    case FaultMode::Empty:
        return plain(std::string());
    case FaultMode::Garbage:
        return plain(garbage());
    case FaultMode::Slow: {
        // Slow announces the full length, then holds the body back for up to kSlowStall and always
        // closes afterwards.
        std::string head = responseHead(response.status, response.contentType, body.size(), false);
        if (!sendAll(fd, head)) {
            return false;
        }
        pause(std::chrono::duration_cast<std::chrono::milliseconds>(kSlowStall));
        if (!headOnly) {
            sendAll(fd, body);
        }
        return false;
    }
    case FaultMode::Silent:
        // Silent sends nothing and holds the connection until the stall ends or the server stops.
        pause(std::chrono::duration_cast<std::chrono::milliseconds>(kSlowStall));
        return false;
    case FaultMode::Cut: {
        // At least one byte is promised, so even an empty body leaves the client waiting for more.
        std::size_t promised = std::max<std::size_t>(body.size(), 1);
        std::string head = responseHead(response.status, response.contentType, promised, false);
        if (sendAll(fd, head) && !headOnly) {
            // Cut replies alternate across all connections: the first, third and so on break
            // inside a character, the second, fourth and so on inside a number.
            bool insideNumber = m_cutCount.fetch_add(1) % 2 == 1;
            std::size_t cut = insideNumber ? cutInsideNumber(body) : cutInsideCharacter(body);
            sendAll(fd, std::string_view(body).substr(0, cut));
        }
        return false;
    }
    case FaultMode::NotFound: {
        // The router's answer is ignored, and every request gets the same 404 page.
        const std::string page = "<html><body>404 Not Found</body></html>";
        std::string head = responseHead(404, "text/html", page.size(), keepAlive);
        return sendAll(fd, head) && (headOnly || sendAll(fd, page)) && keepAlive;
    }
    case FaultMode::RedirectLoop: {
        // Every request gets a 302 to the same target with an empty body, so a client that follows
        // it never gets anything else.
        std::string head = "HTTP/1.1 302 Found\r\nServer: lanhu-quote-sim\r\nLocation: " +
                           std::string(kLoopTarget) +
                           "\r\nContent-Length: 0\r\nConnection: keep-alive\r\n\r\n";
        return sendAll(fd, head) && keepAlive;
    }
    case FaultMode::Trickle: {
        // Just fast enough to pass any "too slow" rule of a client, never fast enough to finish.
        std::string reply =
            responseHead(response.status, response.contentType, body.size(), false) +
            (headOnly ? "" : body);
        // Sends one byte and then sleeps a second, so a 200-byte reply takes over three minutes; a
        // stop ends it within about a second.
        for (std::size_t i = 0; i < reply.size() && !stopping(); ++i) {
            if (!sendAll(fd, std::string_view(reply).substr(i, 1))) {
                return false;
            }
            pause(std::chrono::seconds(1));
        }
        return false;
    }
    case FaultMode::Oversized: {
        // A body over 50 MB is sent as it is; a smaller one is padded with spaces to exactly the
        // declared 50 MB.
        std::size_t total = std::max(body.size(), kOversizedBytes);
        std::string head = responseHead(response.status, response.contentType, total, keepAlive);
        if (!sendAll(fd, head)) {
            return false;
        }
        if (headOnly) {
            return keepAlive;
        }
        if (!sendAll(fd, body)) {
            return false;
        }
        const std::string filler(64 * 1024, ' ');
        for (std::size_t sent = body.size(); sent < total;) {
            std::size_t piece = std::min(filler.size(), total - sent);
            if (!sendAll(fd, std::string_view(filler).substr(0, piece))) {
                return false;
            }
            sent += piece;
        }
        return keepAlive;
    }
    }
    // Reached only for a fault value outside the listed modes.
    return false;
}

// Sends without blocking, in polled slices. It fails on a stop, on a hard send error, or when
// nothing goes out for kSendStallLimit, and MSG_NOSIGNAL turns a closed peer into an error rather
// than SIGPIPE.
bool HttpServer::sendAll(int fd, std::string_view bytes) {
    auto lastProgress = std::chrono::steady_clock::now();
    while (!bytes.empty()) {
        if (stopping()) {
            return false;
        }
        pollfd watched{fd, POLLOUT, 0};
        if (::poll(&watched, 1, static_cast<int>(kSlice.count())) <= 0) {
            if (std::chrono::steady_clock::now() - lastProgress > kSendStallLimit) {
                return false;
            }
            continue;
        }
        ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
        lastProgress = std::chrono::steady_clock::now();
    }
    return true;
}

// Sleeps in slices of at most 100 ms, so a stop cuts any pause short.
void HttpServer::pause(std::chrono::milliseconds duration) const {
    auto until = std::chrono::steady_clock::now() + duration;
    while (!stopping() && std::chrono::steady_clock::now() < until) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        std::this_thread::sleep_for(std::min<std::chrono::milliseconds>(left, kSlice));
    }
}

std::string HttpServer::garbage() {
    // Each garbage reply mixes the configured seed with a per-call counter, so successive replies
    // start from different seeds; the length comes from random.between(64, 4096).
    SeededRandom random(m_settings.seed ^ (0xA5A5A5A5ULL + m_requestCount++));
    std::string bytes(static_cast<std::size_t>(random.between(64, 4096)), '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random.next() & 0xFF);
    }
    return bytes;
}
