#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// The loopback quote simulator (LANHU_SIM_PATH) as a test fixture: started on an ephemeral
// port, stopped when the object goes. It always runs with --exit-on-stdin-eof and its stdin
// is a pipe held here, so even a test process that crashes takes its simulator down with it.
class SimProcess {
public:
    using Environment = std::vector<std::pair<std::string, std::string>>;

    // `args` come after "--port 0"; `environment` adds to or replaces this process's variables.
    explicit SimProcess(std::vector<std::string> args = {}, Environment environment = {});
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // True once the simulator has said which port it listens on.
    bool started() const { return m_port > 0; }
    int port() const { return m_port; }
    // "http://127.0.0.1:PORT", the value for LANHU_SERVICE_BASE.
    std::string baseUrl() const;

    // SIGTERM, then up to `grace` for it to end; its exit code, or nothing when it had to be
    // killed or had already been reaped.
    std::optional<int> stop(std::chrono::milliseconds grace = std::chrono::seconds(5));
    void closeStdin();
    // The exit code once it ends by itself within `timeout`.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);

private:
    pid_t m_pid = -1;
    int m_stdinFd = -1;
    int m_stdoutFd = -1;
    int m_port = 0;
};
