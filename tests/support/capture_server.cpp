/*
 * Runs the loopback capture server on POSIX sockets. An acceptor thread polls the listening socket
 * and a wake pipe and starts one worker thread per accepted connection. Each worker gathers bytes
 * until completeRequestLength finds a whole request; answer() then records it, holds it for the
 * set delay and asks the responder for the reply. Recorded requests, counters and settings live
 * under m_mutex, while m_responderMutex serializes only the responder. Teardown is one byte on the
 * wake pipe that is never read, so the acceptor, every worker and every held answer wake together.
 */
#include "support/capture_server.h"

#include "platform/ascii_text.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <charconv>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The address is zeroed, so the port is 0 and the kernel picks a free one; portOf reads it back.
int boundLoopbackSocket() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("cannot bind a loopback socket");
    }
    return fd;
}

int portOf(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// The length of the first whole request in the buffer (header block plus Content-Length
// body), or 0 while it is still incomplete.
std::size_t completeRequestLength(std::string_view buffer) {
    auto headerEnd = buffer.find("\r\n\r\n");
    if (headerEnd == std::string_view::npos) {
        return 0;
    }
    std::size_t bodyLength = 0;
    // The header slice keeps the CRLF that ends the last header line, so a Content-Length given
    // last still matches the search for CRLF plus the name; the request line before it means every
    // header follows a CRLF.
    std::string_view header = buffer.substr(0, headerEnd + 2);
    if (auto at = findIgnoringCase(header, "\r\nContent-Length:"); at != std::string_view::npos) {
        // 17 skips the CRLF and the 15 characters of "Content-Length:".
        std::string_view value = header.substr(at + 17);
        value = trimBlanks(value.substr(0, value.find("\r\n")));
        // A missing or unparsable value leaves the body length at 0, so the request ends at the
        // blank line.
        std::from_chars(value.data(), value.data() + value.size(), bodyLength);
    }
    // For example, a blank line found at offset 40 with Content-Length: 5 needs 40 + 4 + 5 = 49
    // bytes before the request is complete.
    std::size_t total = headerEnd + 4 + bodyLength;
    return buffer.size() >= total ? total : 0;
}

void sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a send to a closed peer fail instead of raising SIGPIPE, which would
        // end the test process; partial sends loop until every byte is out.
        ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return; // the client has gone; nothing to tell it
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

} // namespace

CaptureServer::CaptureServer(std::string response)
    : CaptureServer(Responder([response](const std::string&) { return response; })) {}

CaptureServer::CaptureServer(Responder responder) : m_responder(std::move(responder)) {
    m_listener = boundLoopbackSocket();
    if (::listen(m_listener, 64) != 0) {
        throw std::runtime_error("cannot listen on a loopback socket");
    }
    m_port = portOf(m_listener);
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot create a pipe");
    }
    m_wakeRead = wake[0];
    m_wakeWrite = wake[1];
    // The acceptor starts last, once the listener and the wake pipe it polls exist.
    m_acceptor = std::thread([this] { acceptConnections(); });
}

CaptureServer::~CaptureServer() {
    // The byte is never read, so every thread polling the wake pipe sees it.
    char stop = 0;
    (void)!::write(m_wakeWrite, &stop, 1);
    // The acceptor is joined first; after it returns no worker is added, so the loop below sees
    // the final list. Each worker closes its own client socket.
    m_acceptor.join();
    for (Worker& worker : m_workers) {
        worker.thread.join();
    }
    for (int fd : {m_listener, m_wakeRead, m_wakeWrite}) {
        ::close(fd);
    }
}

std::string CaptureServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

std::vector<std::string> CaptureServer::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void CaptureServer::setKeepAlive(bool keepAlive) {
    std::lock_guard lock(m_mutex);
    m_keepAlive = keepAlive;
}

std::string CaptureServer::reply(std::string_view status, std::string_view headerLines,
                                 std::string_view body) {
    // Content-Length is taken from the body, so callers pass only the other header lines, each
    // already ending in CRLF; the CRLF after them forms the blank line.
    return "HTTP/1.1 " + std::string(status) +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
           std::string(headerLines) + "\r\n" + std::string(body);
}

std::vector<std::string> CaptureServer::headLines(std::string_view rawRequest) {
    std::vector<std::string> lines;
    // Without a blank line the whole text is split as head.
    for (std::string_view line :
         splitText(rawRequest.substr(0, rawRequest.find("\r\n\r\n")), "\r\n")) {
        lines.emplace_back(line);
    }
    return lines;
}

std::string CaptureServer::body(std::string_view rawRequest) {
    auto end = rawRequest.find("\r\n\r\n");
    // A request without a blank line has no body.
    return end == std::string_view::npos ? std::string() : std::string(rawRequest.substr(end + 4));
}

int CaptureServer::closedPort() {
    // The port is bound but never listened on and is released before returning, so a connection
    // made to it is refused.
    int fd = boundLoopbackSocket();
    int port = portOf(fd);
    ::close(fd);
    return port;
}

std::string CaptureServer::closedBaseUrl() {
    return "http://127.0.0.1:" + std::to_string(closedPort());
}

void CaptureServer::setAnswerDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(m_mutex);
    m_answerDelay = delay;
}

std::size_t CaptureServer::connectionCount() const {
    std::lock_guard lock(m_mutex);
    return m_connectionCount;
}

int CaptureServer::peakInFlight() const {
    std::lock_guard lock(m_mutex);
    return m_peakInFlight;
}

void CaptureServer::acceptConnections() {
    while (true) {
        std::array<pollfd, 2> watched = {{{m_wakeRead, POLLIN, 0}, {m_listener, POLLIN, 0}}};
        // A failed poll, such as one interrupted by a signal, is retried.
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            continue;
        }
        // The wake pipe is checked before the listener, so teardown wins over a waiting
        // connection.
        if (watched[0].revents != 0) {
            return;
        }
        int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        {
            std::lock_guard lock(m_mutex);
            ++m_connectionCount;
        }
        // Finished workers are joined before a new one is added, so the list holds only live
        // connections.
        reapFinishedWorkers();
        auto done = std::make_unique<std::atomic<bool>>(false);
        // The flag lives on the heap, so the reference handed to the thread stays valid when
        // m_workers grows and moves its elements.
        std::atomic<bool>& flag = *done;
        m_workers.push_back(
            {std::thread([this, fd, &flag] { serveConnection(fd, flag); }), std::move(done)});
    }
}

// A benchmark may open thousands of connections one after another; their threads are joined
// as they end rather than all at the end.
void CaptureServer::reapFinishedWorkers() {
    std::erase_if(m_workers, [](Worker& worker) {
        // Only workers that have set their flag are joined; a worker sets it as its last step, so
        // the join returns promptly.
        if (!worker.done->load()) {
            return false;
        }
        worker.thread.join();
        return true;
    });
}

bool CaptureServer::holdAnswer(std::chrono::milliseconds delay) const {
    // With no delay the answer goes out at once, without polling.
    if (delay.count() <= 0) {
        return true;
    }
    pollfd wake = {m_wakeRead, POLLIN, 0};
    // poll returns 0 only on timeout; the wake byte or a poll error gives a nonzero result and so
    // false.
    return ::poll(&wake, 1, static_cast<int>(delay.count())) == 0;
}

std::optional<std::string> CaptureServer::answer(const std::string& request, bool& keepAlive) {
    std::chrono::milliseconds delay{0};
    {
        std::lock_guard lock(m_mutex);
        // The request is recorded before any delay, so requests() already lists it while its
        // answer is held.
        m_requests.push_back(request);
        keepAlive = m_keepAlive;
        delay = m_answerDelay;
        // Keep-alive and delay are read together with the recording, so each request uses the
        // settings in force when it arrived; the peak is taken as the request starts waiting.
        m_peakInFlight = std::max(m_peakInFlight, ++m_inFlight);
    }
    bool held = holdAnswer(delay);
    {
        std::lock_guard lock(m_mutex);
        // The count drops before the responder runs, so peakInFlight measures requests waiting out
        // the delay, not time spent in the responder.
        --m_inFlight;
    }
    if (!held) {
        return std::nullopt;
    }
    // The responder has its own mutex, so its calls never overlap while other workers can still
    // record requests and update counters.
    std::lock_guard lock(m_responderMutex);
    return m_responder(request);
}

// Reads requests off one connection and answers each; a responder that gives nothing leaves
// the connection open and silent until the client or the server goes.
void CaptureServer::serveConnection(int socket, std::atomic<bool>& done) {
    std::string pending;
    // Once a responder gives nothing, later bytes are read and thrown away until the peer closes
    // or the server is torn down.
    bool silent = false;
    while (true) {
        std::array<pollfd, 2> watched = {{{m_wakeRead, POLLIN, 0}, {socket, POLLIN, 0}}};
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            continue;
        }
        if (watched[0].revents != 0) {
            break;
        }
        char buffer[65536];
        ssize_t received = ::recv(socket, buffer, sizeof buffer, 0);
        if (received <= 0) {
            break;
        }
        if (silent) {
            continue;
        }
        pending.append(buffer, static_cast<std::size_t>(received));
        bool open = true;
        // Several requests taken in one read are answered in order; what follows the last whole
        // one waits in pending for more bytes.
        while (std::size_t length = completeRequestLength(pending)) {
            std::string request = pending.substr(0, length);
            pending.erase(0, length);
            bool keepAlive = false;
            std::optional<std::string> reply = answer(request, keepAlive);
            if (!reply) {
                silent = true;
                break;
            }
            sendAll(socket, *reply);
            open = keepAlive;
            // Without keep-alive the connection closes after its first answer, dropping any
            // further requests already buffered.
            if (!open) {
                break;
            }
        }
        if (!open) {
            break;
        }
    }
    ::close(socket);
    // Set only after the socket is closed, so a reaped worker leaves nothing open.
    done = true;
}
