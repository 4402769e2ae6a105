/*
 * Turns SIGTERM, SIGINT and SIGHUP into a call on an event loop through a socket pair: the signal
 * handler writes a byte to one end, and a QSocketNotifier on the other end runs the handler.
 */
#include "platform/gui/termination.h"

#include <QObject>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_wakeFds[2] = {-1, -1};

extern "C" void wakeOnSignal(int) {
    char byte = 1;
    // Nothing else is safe inside a signal handler; a full pipe already holds a wake-up.
    [[maybe_unused]] ssize_t n = ::write(g_wakeFds[0], &byte, 1);
}

} // namespace

void onTerminationRequest(QObject* context, std::function<void()> handler) {
    // The pair is made once and shared by every later call.
    if (g_wakeFds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_wakeFds) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(g_wakeFds[1], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context,
                     [handler = std::move(handler)] {
                         char bytes[16];
                         [[maybe_unused]] ssize_t n = ::read(g_wakeFds[1], bytes, sizeof bytes);
                         handler();
                     });
    struct sigaction action {};
    action.sa_handler = wakeOnSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(signal, &action, nullptr);
    }
}
