#include "support/capture_server.h"

#include "platform/ascii_text.h"

#include <arpa/inet.h>
#include <charconv>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct Connection {
    int socket;
    std::string pending;
    bool silent = false;
};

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
    std::string_view header = buffer.substr(0, headerEnd + 2);
    if (auto at = findIgnoringCase(header, "\r\nContent-Length:"); at != std::string_view::npos) {
        std::string_view value = header.substr(at + 17);
        value = trimBlanks(value.substr(0, value.find("\r\n")));
        std::from_chars(value.data(), value.data() + value.size(), bodyLength);
    }
    std::size_t total = headerEnd + 4 + bodyLength;
    return buffer.size() >= total ? total : 0;
}

void sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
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
    m_thread = std::thread([this] { serve(); });
}

CaptureServer::~CaptureServer() {
    char stop = 0;
    (void)!::write(m_wakeWrite, &stop, 1);
    m_thread.join();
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
    return "HTTP/1.1 " + std::string(status) +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
           std::string(headerLines) + "\r\n" + std::string(body);
}

std::vector<std::string> CaptureServer::headLines(std::string_view rawRequest) {
    std::vector<std::string> lines;
    for (std::string_view line :
         splitText(rawRequest.substr(0, rawRequest.find("\r\n\r\n")), "\r\n")) {
        lines.emplace_back(line);
    }
    return lines;
}

std::string CaptureServer::body(std::string_view rawRequest) {
    auto end = rawRequest.find("\r\n\r\n");
    return end == std::string_view::npos ? std::string() : std::string(rawRequest.substr(end + 4));
}

int CaptureServer::closedPort() {
    int fd = boundLoopbackSocket();
    int port = portOf(fd);
    ::close(fd);
    return port;
}

void CaptureServer::serve() {
    std::vector<Connection> connections;
    while (true) {
        std::vector<pollfd> watched = {{m_wakeRead, POLLIN, 0}, {m_listener, POLLIN, 0}};
        for (const Connection& connection : connections) {
            watched.push_back({connection.socket, POLLIN, 0});
        }
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            continue;
        }
        if (watched[0].revents != 0) {
            break;
        }
        for (std::size_t i = 0; i < connections.size(); ++i) {
            Connection& connection = connections[i];
            if (watched[i + 2].revents == 0) {
                continue;
            }
            char buffer[65536];
            ssize_t received = ::recv(connection.socket, buffer, sizeof buffer, 0);
            bool open = received > 0;
            if (open && !connection.silent) {
                connection.pending.append(buffer, static_cast<std::size_t>(received));
            }
            while (open && !connection.silent) {
                std::size_t length = completeRequestLength(connection.pending);
                if (length == 0) {
                    break;
                }
                std::string request = connection.pending.substr(0, length);
                connection.pending.erase(0, length);
                bool keepAlive = false;
                {
                    std::lock_guard lock(m_mutex);
                    m_requests.push_back(request);
                    keepAlive = m_keepAlive;
                }
                std::optional<std::string> answer = m_responder(request);
                if (!answer) {
                    connection.silent = true;
                    break;
                }
                sendAll(connection.socket, *answer);
                open = keepAlive;
            }
            if (!open) {
                ::close(connection.socket);
                connection.socket = -1;
            }
        }
        std::erase_if(connections, [](const Connection& c) { return c.socket < 0; });
        // Accepted last, so the connections above line up with the descriptors polled.
        if (watched[1].revents & POLLIN) {
            int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                connections.push_back({fd, {}});
            }
        }
    }
    for (const Connection& connection : connections) {
        ::close(connection.socket);
    }
}
