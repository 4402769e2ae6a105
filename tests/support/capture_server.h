#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// A loopback HTTP server for tests, benchmarks and drills: listens on 127.0.0.1 at a free port,
// records every raw request (header block and body) before it answers, and answers with a
// canned raw response. Requests are recorded in arrival order; a synchronous client finds its
// request in requests() as soon as its call returns. Each connection is served on its own
// thread, so connections a client lets overlap do overlap here and can be counted; the
// responder itself is never called twice at once.
class CaptureServer {
public:
    // The raw bytes to answer one raw request with; nothing keeps the connection open and
    // silent, as a server that never answers.
    using Responder = std::function<std::optional<std::string>(const std::string& request)>;

    explicit CaptureServer(std::string response = reply("200 OK", "", ""));
    explicit CaptureServer(Responder responder);
    ~CaptureServer();
    CaptureServer(const CaptureServer&) = delete;
    CaptureServer& operator=(const CaptureServer&) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:PORT" followed by the path.
    std::string url(std::string_view path = "/") const;
    std::vector<std::string> requests() const;

    // Connections stay open after an answer, for clients that reuse them. Off by default: the
    // connection is closed after each answer, which also ends an answer without a length.
    void setKeepAlive(bool keepAlive);
    // Every answer is held back this long after its request has arrived, so a test can see how
    // many requests a client keeps in flight at once.
    void setAnswerDelay(std::chrono::milliseconds delay);

    // Connections accepted so far, and the most requests that waited for their answer at once.
    std::size_t connectionCount() const;
    int peakInFlight() const;

    // "HTTP/1.1 STATUS", a Content-Length line, the given header lines (each ending in CRLF),
    // an empty line and the body.
    static std::string reply(std::string_view status, std::string_view headerLines,
                             std::string_view body);

    // The request line and header lines of a raw request, without their CRLFs, and its body.
    static std::vector<std::string> headLines(std::string_view rawRequest);
    static std::string body(std::string_view rawRequest);

    // A port on 127.0.0.1 where nothing listens, so a connection to it is refused, and the
    // service base "http://127.0.0.1:PORT" on such a port.
    static int closedPort();
    static std::string closedBaseUrl();

private:
    void acceptConnections();
    void serveConnection(int socket, std::atomic<bool>& done);
    // Waits up to `delay`; false when the server is being torn down meanwhile.
    bool holdAnswer(std::chrono::milliseconds delay) const;
    std::optional<std::string> answer(const std::string& request, bool& keepAlive);

    Responder m_responder;
    std::mutex m_responderMutex;
    int m_listener = -1;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
    bool m_keepAlive = false;
    std::chrono::milliseconds m_answerDelay{0};
    struct Worker {
        std::thread thread;
        std::unique_ptr<std::atomic<bool>> done;
    };
    void reapFinishedWorkers();
    std::vector<Worker> m_workers; // touched by the acceptor thread and the destructor only
    std::size_t m_connectionCount = 0;
    int m_inFlight = 0;
    int m_peakInFlight = 0;
    std::thread m_acceptor;
};
