#pragma once

#include "routes.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

// Ways a reply can go wrong, for the reliability tests of the program's clients.
enum class FaultMode {
    None,
    Slow,         // headers, then a stall far longer than any client time-out, then the body
    Silent,       // the connection is accepted and the request read, and nothing ever comes
    Cut,          // fewer bytes than Content-Length, then close; the cut falls by turns inside
                  // the first GBK character and inside the last number of the body
    Empty,        // 200 with an empty body
    Garbage,      // 200 with random bytes
    Oversized,    // 200 with a body of 50 megabytes
    NotFound,     // 404 with a short page
    RedirectLoop, // 302 to an address that redirects to itself
    Trickle,      // the whole reply, header included, one byte a second
};

std::optional<FaultMode> faultModeNamed(std::string_view name);

struct ServerSettings {
    std::chrono::milliseconds latency{0};
    FaultMode fault = FaultMode::None;
    std::uint64_t seed = 0;
};

// HTTP/1.1 on 127.0.0.1 with keep-alive, one thread per connection up to a bound. Every wait
// is cut into short slices that look at `stopping`, so the server ends promptly whatever a
// client or a fault is doing.
class HttpServer {
public:
    HttpServer(Router& router, ServerSettings settings, const std::atomic<bool>& stopping);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // The bound port, or the reason it could not bind.
    std::optional<int> listen(int port, std::string& error);

    // Serves until `stopping` turns true or, when asked, until stdin reaches its end; returns
    // once every connection has finished.
    void run(bool stopAtStdinEof);

private:
    void startConnection(int fd);
    void serveConnection(int fd);
    bool respond(int fd, const Response& response, bool headOnly, bool keepAlive);
    bool sendAll(int fd, std::string_view bytes);
    void pause(std::chrono::milliseconds duration) const;
    bool stopping() const;
    std::string garbage();

    Router& m_router;
    ServerSettings m_settings;
    const std::atomic<bool>& m_stopping;
    std::atomic<bool> m_stdinClosed{false};
    int m_listenFd = -1;
    std::atomic<std::uint64_t> m_requestCount{0};
    std::atomic<std::uint64_t> m_cutCount{0};
    std::mutex m_mutex;
    std::condition_variable m_finished;
    int m_activeConnections = 0;
};
