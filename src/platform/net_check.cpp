/*
 * Probes TCP reachability: canConnect resolves the host and tries each address in turn through
 * connectWithin, which opens a non-blocking socket, starts the connect and hands the wait to
 * waitWritable. That wait is cut into slices of at most kStopCheck so each slice rechecks the stop
 * token.
 */
#include "platform/net_check.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::chrono::milliseconds kStopCheck{100};

// Waits for the connection in short slices, so a stop request is seen soon.
bool waitWritable(int fd, std::chrono::milliseconds limit, const std::stop_token& stop) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!stop.stop_requested()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd waiting{fd, POLLOUT, 0};
        // Sleeps no longer than the time left or 100 ms, whichever is less.
        int ready = ::poll(&waiting, 1, static_cast<int>(std::min(left, kStopCheck).count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready != 0) {
            // A poll error other than EINTR also ends here, giving false.
            return ready == 1;
        }
    }
    return false;
}

bool connectWithin(const addrinfo& address, std::chrono::milliseconds limit,
                   const std::stop_token& stop) {
    int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                      address.ai_protocol);
    if (fd < 0) {
        return false;
    }
    // A non-blocking connect can finish at once; otherwise EINPROGRESS means it is under way.
    bool connected = ::connect(fd, address.ai_addr, address.ai_addrlen) == 0;
    if (!connected && errno == EINPROGRESS) {
        int error = 0;
        socklen_t length = sizeof error;
        // Writable only means the attempt ended; SO_ERROR tells whether it succeeded.
        connected = waitWritable(fd, limit, stop) &&
                    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    ::close(fd);
    return connected;
}

} // namespace

bool canConnect(const std::string& host, int port, std::chrono::milliseconds limit,
                std::stop_token stop) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (host.empty() || port <= 0 ||
        ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        return false;
    }
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, &::freeaddrinfo);
    // The limit applies to each address, so with several addresses one call can take several times
    // the limit.
    for (const addrinfo* a = addresses.get(); a != nullptr; a = a->ai_next) {
        if (stop.stop_requested()) {
            return false;
        }
        if (connectWithin(*a, limit, stop)) {
            return true;
        }
    }
    return false;
}
