// Starts a program and measures it from outside: the time from just before exec to the mark
// the program prints ("MARK NS", CLOCK_MONOTONIC), and its peak resident memory and the shared
// libraries it has mapped when the mark arrives. Prints
// "MARK_ms=X peak_kb=Y libraries=Z". With --holdings N, first writes N holdings to
// $LANHU_HOME/1.ini, so a monitor has something to show.
// Run: launch_probe MARK [--holdings N] -- PROGRAM [ARGS...]
#include "bench_holdings.h"
#include "platform/files.h"
#include "portfolio/holdings_store.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

bool writeHoldings(int count) {
    const char* home = std::getenv("LANHU_HOME");
    if (home == nullptr) {
        return false;
    }
    return writeFileAtomic(std::string(home) + "/1.ini",
                           encodeHoldingsFile(benchHoldings(static_cast<std::size_t>(count))))
        .ok();
}

// The process's peak resident memory so far (VmHWM), in kB, or -1 when it is gone.
long peakResidentKb(pid_t pid) {
    std::optional<std::string> status = readFile("/proc/" + std::to_string(pid) + "/status");
    std::size_t field = status ? status->find("VmHWM:") : std::string::npos;
    return field == std::string::npos ? -1 : std::atol(status->c_str() + field + 6);
}

// The shared libraries the process has mapped, counted by file name, or -1 when it is gone.
int mappedLibraries(pid_t pid) {
    std::optional<std::string> maps = readFile("/proc/" + std::to_string(pid) + "/maps");
    if (!maps) {
        return -1;
    }
    std::set<std::string> libraries;
    std::size_t start = 0;
    while (start < maps->size()) {
        std::size_t end = std::min(maps->find('\n', start), maps->size());
        std::string_view line(maps->data() + start, end - start);
        std::size_t path = line.find('/');
        if (path != std::string_view::npos && line.find(".so", path) != std::string_view::npos) {
            libraries.emplace(line.substr(path));
        }
        start = end + 1;
    }
    return static_cast<int>(libraries.size());
}

} // namespace

int main(int argc, char* argv[]) {
    int separator = 1;
    while (separator < argc && std::strcmp(argv[separator], "--") != 0) {
        ++separator;
    }
    if (argc < 3 || separator + 1 >= argc) {
        std::fprintf(stderr, "usage: launch_probe MARK [--holdings N] -- PROGRAM [ARGS...]\n");
        return 2;
    }
    std::string mark = argv[1];
    if (separator == 4 && std::strcmp(argv[2], "--holdings") == 0 &&
        !writeHoldings(std::atoi(argv[3]))) {
        std::fprintf(stderr, "launch_probe: cannot write the holdings\n");
        return 1;
    }
    int out[2];
    if (pipe(out) != 0) {
        return 1;
    }
    long long started = monotonicNs();
    pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execv(argv[separator + 1], argv + separator + 1);
        _exit(127);
    }
    close(out[1]);
    FILE* lines = fdopen(out[0], "r");
    long long markNs = -1;
    int libraries = -1;
    long peakKb = -1;
    char line[256];
    while (lines != nullptr && std::fgets(line, sizeof line, lines) != nullptr) {
        if (std::strncmp(line, mark.c_str(), mark.size()) == 0 && line[mark.size()] == ' ') {
            markNs = std::atoll(line + mark.size() + 1);
            // Read at once: the program ends soon after its mark.
            peakKb = peakResidentKb(child);
            libraries = mappedLibraries(child);
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (markNs < 0) {
        std::fprintf(stderr, "launch_probe: no %s mark (exit status %d)\n", mark.c_str(), status);
        return 1;
    }
    std::printf("%s_ms=%.1f peak_kb=%ld libraries=%d\n", mark.c_str(),
                static_cast<double>(markNs - started) / 1e6, peakKb, libraries);
    return 0;
}
