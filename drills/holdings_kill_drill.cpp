// Kill drill for the files the program saves as the user works: a worker process changes one
// of them exactly as the program does (the holdings by the editor's button press then the save,
// the search history by recording a look-up, the Windows 7 notice page by writing it),
// announcing each save before it starts and after it returns; the drill kills it with SIGKILL
// at a random moment and checks that the file still holds the last confirmed bytes (or those
// whose save was under way): never a mixture, never an older version.
//
// usage: holdings_kill_drill [RUNS] [FOLDER]

#include "platform/charset.h"
#include "platform/deployment.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/md5.h"
#include "platform/temp_pages.h"
#include "portfolio/holdings_editor.h"
#include "portfolio/holdings_store.h"
#include "tools/search_history.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <set>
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

// One file as the program changes it: `change` makes the next change and gives the bytes the
// save will write, `save` writes them as the program does.
struct Editor {
    std::function<std::string()> change;
    std::function<bool()> save;
};

std::unique_ptr<Editor> holdingsEditor(const std::string& path, std::mt19937& random) {
    auto store = std::make_shared<HoldingsStore>();
    store->load(path);
    auto change = [store, &random] {
        std::uniform_int_distribution<int> action(0, 9);
        for (;;) {
            int roll = action(random);
            HoldingsEdit edit = roll < 5   ? HoldingsEdit::Add
                                : roll < 8 ? HoldingsEdit::Modify
                                           : HoldingsEdit::Delete;
            if (!store->rows().empty()) {
                std::uniform_int_distribution<int> row(0,
                                                       static_cast<int>(store->rows().size()) - 1);
                store->setCurrentRow(row(random));
            }
            if (applyHoldingsEdit(*store, edit, randomHolding(random), false).changed) {
                return encodeHoldingsFile(store->rows());
            }
        }
    };
    return std::make_unique<Editor>(
        Editor{change, [store, path] { return store->save(path).ok(); }});
}

std::unique_ptr<Editor> historyEditor(const std::string&, std::mt19937& random) {
    auto history = std::make_shared<SearchHistory>(loadSearchHistory());
    auto change = [history, &random] {
        Holding stock = randomHolding(random);
        history->record(stock.code, "股票" + stock.buyPrice);
        return history->toBytes();
    };
    return std::make_unique<Editor>(
        Editor{change, [history] { return saveSearchHistory(*history).ok(); }});
}

std::unique_ptr<Editor> noticePageEditor(const std::string&, std::mt19937& random) {
    auto page = std::make_shared<std::string>();
    auto change = [page, &random] {
        std::uniform_int_distribution<int> length(1, 400);
        *page = "<p>Windows 7 用户请注意</p>" +
                std::string(static_cast<std::size_t>(length(random)), 'x');
        return utf8ToGbk(*page);
    };
    return std::make_unique<Editor>(
        Editor{change, [page] { return writeTempPage(kWindows7NoticeName, *page); }});
}

struct KillTarget {
    const char* name;
    std::string (*pathOf)(const std::string& fileName);
    const char* fileName;
    std::unique_ptr<Editor> (*editor)(const std::string& path, std::mt19937& random);
};

const KillTarget kTargets[] = {
    {"holdings kill -9", programFile, "1.ini", holdingsEditor},
    {"search history kill -9", programFile, "ssjl.ini", historyEditor},
    {"notice page kill -9", tempPagePath, kWindows7NoticeName, noticePageEditor},
};

// Changes and saves for ever; the drill ends it.
[[noreturn]] void work(const KillTarget& target, const std::string& path, int announceFd,
                       unsigned seed) {
    std::mt19937 random(seed);
    std::unique_ptr<Editor> editor = target.editor(path, random);
    for (;;) {
        std::string digest = Md5Hex(editor->change());
        announce(announceFd, "pending", digest);
        if (editor->save()) {
            announce(announceFd, "confirmed", digest);
        }
    }
}

struct Announced {
    std::string confirmed;
    std::string pending;
    std::set<std::string> all; // every version the worker began to save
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
            last.all.insert(last.pending);
        }
    }
    return last;
}

enum class Verdict { Kept, Corrupted, Lost };

// Bytes that are no version the worker began to save are a mixture: corrupted. A whole version
// older than the last confirmed one is a lost change.
Verdict judge(const std::string& path, const std::string& before, const Announced& announced) {
    std::string digest = Md5Hex(readFile(path).value_or(std::string()));
    std::string confirmed = announced.confirmed.empty() ? before : announced.confirmed;
    if (digest == confirmed || digest == announced.pending) {
        return Verdict::Kept;
    }
    return digest == before || announced.all.contains(digest) ? Verdict::Lost : Verdict::Corrupted;
}

struct Tally {
    int corrupted = 0;
    int lost = 0;
};

Tally drill(const KillTarget& target, int runs) {
    std::string path = target.pathOf(target.fileName);
    std::filesystem::remove(path);
    std::mt19937 random(20261212);
    std::uniform_int_distribution<int> lifetime(0, 20000); // microseconds
    Tally tally;
    for (int run = 0; run < runs; ++run) {
        std::string before = Md5Hex(readFile(path).value_or(std::string()));
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) {
            std::perror("pipe");
            std::exit(2);
        }
        pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeFds[0]);
            work(target, path, pipeFds[1], static_cast<unsigned>(run));
        }
        ::close(pipeFds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(lifetime(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        Announced announced = readAnnouncements(pipeFds[0]);
        ::close(pipeFds[0]);
        Verdict verdict = judge(path, before, announced);
        tally.corrupted += verdict == Verdict::Corrupted ? 1 : 0;
        tally.lost += verdict == Verdict::Lost ? 1 : 0;
    }
    return tally;
}

} // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::atoi(argv[1]) : 1000;
    std::string folder =
        argc > 2 ? argv[2] : std::filesystem::temp_directory_path() / "lanhu-kill-drill";
    std::filesystem::create_directories(folder);
    // Every file of the drill in its folder: the program folder, the temporary one and the
    // private one the program's own pages live in.
    Deployment here = deployment();
    here.programHome = folder;
    here.tempDirectory = folder;
    here.runtimeDirectory = folder;
    replaceDeployment(here);
    std::printf("%-24s %8s %10s %11s\n", "drill", "runs", "corrupted", "lost edits");
    bool clean = true;
    for (const KillTarget& target : kTargets) {
        Tally tally = drill(target, runs);
        std::printf("%-24s %8d %10d %11d\n", target.name, runs, tally.corrupted, tally.lost);
        clean = clean && tally.corrupted == 0 && tally.lost == 0;
    }
    return clean ? 0 : 1;
}
