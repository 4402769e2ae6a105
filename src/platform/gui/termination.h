#pragma once

#include <functional>

class QObject;

// A request to end the program from outside (SIGTERM at logout, SIGINT from a terminal,
// SIGHUP when the terminal goes) calls `handler` from the event loop of `context`'s thread,
// so it may touch windows; the signal handler itself only wakes that loop. The handler is
// dropped with `context`.
void onTerminationRequest(QObject* context, std::function<void()> handler);
