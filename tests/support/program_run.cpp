/*
 * Runs one program as a child process with exactly the given arguments and environment and stdin
 * on /dev/null. It collects stdout and stderr through two pipes until both close or the timeout
 * passes, and kills the child at the timeout. exitCode is set only when the child exited on its
 * own; if a pipe or the fork fails, the run comes back as it was constructed.
 */
#include "support/program_run.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The pointers point into texts, which must outlive the result; the trailing null ends the list as
// execve requires.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (auto& text : texts) {
        result.push_back(text.data());
    }
    result.push_back(nullptr);
    return result;
}

} // namespace

ProgramRun runProgram(const std::string& path, const std::vector<std::string>& args,
                      const std::vector<std::string>& environment,
                      std::chrono::milliseconds timeout) {
    ProgramRun run;
    int outPipe[2];
    int errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0) {
        return run;
    }
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        return run;
    }
    // Everything the child touches is made before fork: the test process has threads, and
    // between fork and exec only async-signal-safe calls are allowed.
    std::vector<std::string> argvTexts{path};
    argvTexts.insert(argvTexts.end(), args.begin(), args.end());
    std::vector<std::string> envTexts = environment;
    std::vector<char*> argv = pointers(argvTexts);
    std::vector<char*> envp = pointers(envTexts);
    pid_t pid = ::fork();
    // The dup2 copies lack O_CLOEXEC, so stdout and stderr survive execve while the original pipe
    // ends close; 127 is the exit code when execve fails.
    if (pid == 0) {
        ::dup2(outPipe[1], STDOUT_FILENO);
        ::dup2(errPipe[1], STDERR_FILENO);
        int devNull = ::open("/dev/null", O_RDONLY);
        ::dup2(devNull, STDIN_FILENO);
        ::execve(path.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    // With the parent's write ends closed above, reads see end of file once the child's copies
    // close; a failed fork also releases the read ends.
    if (pid < 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        return run;
    }

    auto deadline = std::chrono::steady_clock::now() + timeout;
    pollfd watched[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    bool killed = false;
    // Both pipes are drained in one loop, so a child filling one pipe cannot stall while the other
    // is waited on; each poll waits at most the time left before the deadline.
    while (watched[0].fd >= 0 || watched[1].fd >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ::kill(pid, SIGKILL);
            killed = true;
            break;
        }
        watched[0].revents = watched[1].revents = 0;
        if (::poll(watched, 2, static_cast<int>(left.count())) < 0) {
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            if (watched[i].fd < 0 || watched[i].revents == 0) {
                continue;
            }
            char buffer[4096];
            ssize_t got = ::read(watched[i].fd, buffer, sizeof buffer);
            // A read of 0 or an error other than EINTR closes that pipe and drops it from polling;
            // EINTR keeps it.
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                ::close(watched[i].fd);
                watched[i].fd = -1;
            }
        }
    }
    for (const pollfd& p : watched) {
        if (p.fd >= 0) {
            ::close(p.fd);
        }
    }
    int status = 0;
    // The child is always reaped, killed or not, retrying when a signal interrupts the wait.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A killed or signalled child leaves exitCode as it was.
    if (!killed && WIFEXITED(status)) {
        run.exitCode = WEXITSTATUS(status);
    }
    return run;
}
