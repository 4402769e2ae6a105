/*
 * Starts the simulator as a child process with posix_spawn, piping its stdin and stdout to this
 * process, and reads its port from the first line it prints. port and baseUrl are meaningful only
 * after the constructor has read that line. stop, waitForExit and the destructor share m_pid,
 * which is set to -1 once the child is reaped or given up, so later calls return at once.
 */
#include "support/sim_process.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

constexpr auto kStartTimeout = std::chrono::seconds(20);
constexpr std::string_view kListening = "listening on ";

// This process's environment is copied except for names that appear in extra, and then extra is
// appended. An override therefore replaces the old value instead of adding a second entry with the
// same name.
std::vector<std::string> mergedEnvironment(const SimProcess::Environment& extra) {
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string_view text = *entry;
        std::string_view name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const auto& [key, value] : extra) {
            replaced = replaced || key == name;
        }
        if (!replaced) {
            merged.emplace_back(text);
        }
    }
    for (const auto& [key, value] : extra) {
        merged.push_back(key + "=" + value);
    }
    return merged;
}

// The pointers point into texts, so texts must outlive the result and must not be resized. The
// trailing nullptr ends the array as posix_spawn expects.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (auto& text : texts) {
        result.push_back(text.data());
    }
    result.push_back(nullptr);
    return result;
}

// The first line the simulator prints, or what arrived before it ended or the time ran out.
std::string readFirstLine(int fd) {
    // Reads one byte at a time so nothing after the newline is taken from the pipe. Every wait
    // shares the one 20-second deadline.
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (line.find('\n') == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd watched{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&watched, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        char c = 0;
        // End of file or a read error cuts the line short, as when the simulator exits before
        // printing anything.
        if (::read(fd, &c, 1) != 1) {
            break;
        }
        line.push_back(c);
    }
    return line;
}

// A child ended by a signal has no exit code, so this gives nothing.
std::optional<int> exitCodeOf(int status) {
    return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
}

} // namespace

SimProcess::SimProcess(std::vector<std::string> args, Environment environment) {
    int stdinPipe[2];
    int stdoutPipe[2];
    // Both pipes are close-on-exec. The dup2 actions below give the child its own copies at
    // descriptors 0 and 1, so the child never inherits the write end of its own stdin.
    if (::pipe2(stdinPipe, O_CLOEXEC) != 0) {
        return;
    }
    if (::pipe2(stdoutPipe, O_CLOEXEC) != 0) {
        ::close(stdinPipe[0]);
        ::close(stdinPipe[1]);
        return;
    }
    // Port 0 lets the simulator choose a free port, which it reports in its first line. Caller
    // arguments follow these fixed ones.
    std::vector<std::string> argv = {LANHU_SIM_PATH, "--port", "0", "--exit-on-stdin-eof"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> envp = mergedEnvironment(environment);
    auto argvPointers = pointers(argv);
    auto envpPointers = pointers(envp);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, stdinPipe[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, stdoutPipe[1], STDOUT_FILENO);
    int spawned = ::posix_spawn(&m_pid, LANHU_SIM_PATH, &actions, nullptr, argvPointers.data(),
                                envpPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(stdinPipe[0]);
    ::close(stdoutPipe[1]);
    // The child's ends are already closed here whether or not the spawn worked. This leaves
    // m_stdinFd as the only writer, so closing it gives the simulator end of file.
    m_stdinFd = stdinPipe[1];
    m_stdoutFd = stdoutPipe[0];
    // After a failed spawn the descriptors are still kept for the destructor to close. m_port
    // stays 0, so started() is false.
    if (spawned != 0) {
        m_pid = -1;
        return;
    }
    std::string line = readFirstLine(m_stdoutFd);
    // A first line such as "listening on 41234\n" gives port 41234, because from_chars stops at
    // the newline. Any other first line leaves m_port at 0.
    if (line.starts_with(kListening)) {
        std::from_chars(line.data() + kListening.size(), line.data() + line.size(), m_port);
    }
}

SimProcess::~SimProcess() {
    // stop comes before closeStdin, so the child receives SIGTERM before it sees end of file.
    stop();
    closeStdin();
    if (m_stdoutFd >= 0) {
        ::close(m_stdoutFd);
    }
}

std::string SimProcess::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_port);
}

void SimProcess::closeStdin() {
    if (m_stdinFd >= 0) {
        ::close(m_stdinFd);
        m_stdinFd = -1;
    }
}

std::optional<int> SimProcess::waitForExit(std::chrono::milliseconds timeout) {
    if (m_pid <= 0) {
        return std::nullopt;
    }
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        // WNOHANG lets the loop check the deadline every 10 ms. EINTR retries, while any other
        // error means the child cannot be waited for, so m_pid is given up.
        pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            m_pid = -1;
            return exitCodeOf(status);
        }
        if (done < 0 && errno != EINTR) {
            m_pid = -1;
            return std::nullopt;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::optional<int> SimProcess::stop(std::chrono::milliseconds grace) {
    if (m_pid <= 0) {
        return std::nullopt;
    }
    ::kill(m_pid, SIGTERM);
    auto code = waitForExit(grace);
    // waitForExit clears m_pid when the child ended within the grace period. A positive m_pid here
    // means it did not, so the child is killed and reaped with a blocking waitpid, and code stays
    // empty.
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    return code;
}
