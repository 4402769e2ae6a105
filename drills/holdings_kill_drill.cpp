// Kill drill for the holdings file: a worker process edits the holdings exactly as the editor
// does (one button press, then the save), announcing each save before it starts and after it
// returns; the drill kills it with SIGKILL at a random moment and checks that 1.ini still
// reads whole and holds the last confirmed list (or the one whose save was under way).
//
// usage: holdings_kill_drill [RUNS] [FOLDER]

#include "platform/files.h"
#include "platform/md5.h"
#include "portfolio/holdings_editor.h"
#include "portfolio/holdings_store.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const std::vector<std::string> kCodes = {"sh601988", "sz000858", "sh600519", "sz000001",
                                         "bj830799", "hk00700",  "sh688981"};

Holding randomHolding(std::mt19937& random) {
    std::uniform_int_distribution<int> pick(0, static_cast<int>(kCodes.size()) - 1);
    std::uniform_int_distribution<int> price(1, 99999);
    std::uniform_int_distribution<int> quantity(1, 100000);
    return {kCodes[static_cast<std::size_t>(pick(random))], std::to_string(price(random) / 100.0),
            std::to_string(quantity(random) * 100)};
}

void announce(int fd, const char* what, const std::string& digest) {
    std::string line = std::string(what) + " " + digest + "\n";
    [[maybe_unused]] auto written = ::write(fd, line.data(), line.size());
}

// Edits for ever; the drill ends it.
[[noreturn]] void work(const std::string& path, int announceFd, unsigned seed) {
    std::mt19937 random(seed);
    HoldingsStore store;
    store.load(path);
    std::uniform_int_distribution<int> action(0, 9);
    for (;;) {
        int roll = action(random);
        HoldingsEdit edit = roll < 5   ? HoldingsEdit::Add
                            : roll < 8 ? HoldingsEdit::Modify
                                       : HoldingsEdit::Delete;
        if (!store.rows().empty()) {
            std::uniform_int_distribution<int> row(0, static_cast<int>(store.rows().size()) - 1);
            store.setCurrentRow(row(random));
        }
        if (!applyHoldingsEdit(store, edit, randomHolding(random), false).changed) {
            continue;
        }
        std::string digest = Md5Hex(encodeHoldingsFile(store.rows()));
        announce(announceFd, "pending", digest);
        if (store.save(path)) {
            announce(announceFd, "confirmed", digest);
        }
    }
}

struct Announced {
    std::string confirmed;
    std::string pending;
};

Announced readAnnouncements(int fd) {
    std::string all;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
        all.append(buffer, static_cast<std::size_t>(n));
    }
    Announced last;
    std::size_t start = 0;
    for (std::size_t end = all.find('\n'); end != std::string::npos; end = all.find('\n', start)) {
        std::string line = all.substr(start, end - start);
        start = end + 1;
        if (line.rfind("confirmed ", 0) == 0) {
            last.confirmed = line.substr(10);
        } else if (line.rfind("pending ", 0) == 0) {
            last.pending = line.substr(8);
        }
    }
    return last;
}

enum class Verdict { Kept, Corrupted, Lost };

Verdict judge(const std::string& path, const std::string& before, const Announced& announced) {
    std::string bytes = readFile(path).value_or(std::string());
    DecodedHoldings decoded = decodeHoldingsFile(bytes);
    if (decoded.damaged || encodeHoldingsFile(decoded.rows) != bytes) {
        return Verdict::Corrupted;
    }
    std::string digest = Md5Hex(bytes);
    std::string confirmed = announced.confirmed.empty() ? before : announced.confirmed;
    return digest == confirmed || digest == announced.pending ? Verdict::Kept : Verdict::Lost;
}

} // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::atoi(argv[1]) : 1000;
    std::string folder =
        argc > 2 ? argv[2] : std::filesystem::temp_directory_path() / "lanhu-kill-drill";
    std::filesystem::create_directories(folder);
    std::string path = folder + "/1.ini";
    std::filesystem::remove(path);
    std::mt19937 random(20261212);
    std::uniform_int_distribution<int> lifetime(0, 20000); // microseconds
    int corrupted = 0, lost = 0;
    for (int run = 0; run < runs; ++run) {
        std::string before = Md5Hex(readFile(path).value_or(std::string()));
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) {
            std::perror("pipe");
            return 2;
        }
        pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeFds[0]);
            work(path, pipeFds[1], static_cast<unsigned>(run));
        }
        ::close(pipeFds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(lifetime(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        Announced announced = readAnnouncements(pipeFds[0]);
        ::close(pipeFds[0]);
        Verdict verdict = judge(path, before, announced);
        corrupted += verdict == Verdict::Corrupted ? 1 : 0;
        lost += verdict == Verdict::Lost ? 1 : 0;
    }
    std::printf("%-22s %8s %10s %11s\n", "drill", "runs", "corrupted", "lost edits");
    std::printf("%-22s %8d %10d %11d\n", "holdings kill -9", runs, corrupted, lost);
    return corrupted == 0 && lost == 0 ? 0 : 1;
}
