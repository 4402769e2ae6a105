// Full-disk drill: every file the program writes (1.ini, ssjl.ini, tmd.ini, the Windows 7 notice
// page, both spreadsheet exports) saved again when the bytes cannot go to disk: under a file-size
// limit, and, when the drill runs as root, on a small filesystem filled to its last byte. Each
// save must say that it failed and why, keep the previous file whole and leave nothing behind
// in the folder. Each case runs in a child process, so the limit is its own.
//
// usage: full_disk_drill FOLDER

#include "platform/deployment.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/temp_pages.h"
#include "portfolio/holdings_store.h"
#include "portfolio/opacity_setting.h"
#include "tools/search_history.h"
#include "ui/xls_export.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What a save said: written, or why not in the user's words (a saver that only answers yes or
// no has no reason to give).
struct SaveReport {
    bool written = false;
    std::string reason;
};

SaveReport reportOf(const WriteResult& result) {
    return {result.ok(), result.reason()};
}

SaveReport reportOf(bool written) {
    return {written, written ? "" : "(failed)"};
}

// The generations of a file grow with `n`, so a later one never fits where an earlier one did.
SaveReport saveHoldings(int n) {
    HoldingsStore store;
    for (int i = 0; i < 20 * n; ++i) {
        store.add({"sh601988", std::to_string(3 + i % 7) + ".5", std::to_string(100 * (i + 1))});
    }
    return reportOf(store.save(programFile("1.ini")));
}

SaveReport saveHistory(int n) {
    SearchHistory history;
    for (int i = 0; i < 20 * n; ++i) {
        history.record("sh6" + std::to_string(10000 + i), "中国银行");
    }
    return reportOf(saveSearchHistory(history));
}

SaveReport saveOpacity(int n) {
    return reportOf(saveOpacitySetting(n == 1 ? 5 : 100));
}

SaveReport saveNoticePage(int n) {
    std::string page = "<html><body>";
    for (int i = 0; i < 50 * n; ++i) {
        page += "<p>Windows 7 用户请注意</p>";
    }
    return reportOf(writeTempPage(kWindows7NoticeName, page + "</body></html>"));
}

ListContent listOf(int n, std::vector<std::string> titles) {
    ListContent list{std::move(titles), {}};
    for (int i = 0; i < 20 * n; ++i) {
        list.rows.push_back(std::vector<std::string>(list.columnTitles.size(), "中国银行 3.85"));
    }
    return list;
}

// The exports carry the time in their names; a second export in the same second replaces the
// first, which is the case where a previous file is at stake.
SaveReport saveProfitExport(int n) {
    return reportOf(exportListAsXls(desktopFolder() + "岚湖盈亏额导出2026年12月13日5时1分0秒.xls",
                                    listOf(n, {"股票名称", "现价", "涨跌幅", "盈亏额"}), true,
                                    "岚湖盈亏额导出 导出时间：2026年12月13日5时1分0秒"));
}

SaveReport saveHistoryExport(int n) {
    return reportOf(exportListAsXls(desktopFolder() + "岚湖股票搜索记录2026年12月13日5时1分0秒.xls",
                                    listOf(n, {"序号", "股票代码", "股票名称"}), true,
                                    "岚湖股票搜索记录 导出时间：2026年12月13日5时1分0秒"));
}

struct Saver {
    const char* name;
    SaveReport (*save)(int generation);
};

const Saver kSavers[] = {
    {"1.ini", saveHoldings},
    {"ssjl.ini", saveHistory},
    {"tmd.ini", saveOpacity},
    {"cs1.html (notice page)", saveNoticePage},
    {"profit export .xls", saveProfitExport},
    {"history export .xls", saveHistoryExport},
};

// The folder's files and their bytes.
std::vector<std::pair<std::string, std::string>> snapshot(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& name : names) {
        files.emplace_back(name, readFile(folder + "/" + name).value_or("(unreadable)"));
    }
    return files;
}

// Fills the filesystem of `folder` to its last byte with one file named `name`.
void fill(const std::string& folder, const char* name) {
    FILE* filler = std::fopen((folder + "/" + name).c_str(), "wb");
    if (filler == nullptr) {
        return;
    }
    const std::string block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
           std::fflush(filler) == 0) {
    }
    std::string byte(1, 'x');
    while (std::fwrite(byte.data(), 1, 1, filler) == 1 && std::fflush(filler) == 0) {
    }
    std::fclose(filler);
}

enum class Condition { SizeLimit, FullDisk };

// What one case did, written by the child for the parent.
struct CaseResult {
    int firstWritten;
    int failedAsItShould;
    int previousWhole;
    int nothingLeft;
    char reason[96];
};

// In the child: the first generation written as usual, then the next one under the condition.
CaseResult runCase(const Saver& saver, const std::string& folder, Condition condition) {
    Deployment here = deployment();
    here.programHome = folder;
    here.tempDirectory = folder;
    here.desktopDirectory = folder;
    replaceDeployment(here);
    CaseResult result{};
    result.firstWritten = saver.save(1).written ? 1 : 0;
    if (condition == Condition::FullDisk) {
        fill(folder, "filler");
    }
    auto before = snapshot(folder);
    if (condition == Condition::SizeLimit) {
        // Room for a file as large as the largest there now, not for the next generation.
        std::signal(SIGXFSZ, SIG_IGN);
        rlim_t largest = 1;
        for (const auto& file : before) {
            largest = std::max<rlim_t>(largest, file.second.size());
        }
        rlimit limit{largest, largest};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    SaveReport second = saver.save(2);
    auto after = snapshot(folder);
    result.failedAsItShould = !second.written && !second.reason.empty() ? 1 : 0;
    result.previousWhole = before == after ? 1 : 0;
    std::set<std::string> namesBefore, namesAfter;
    for (const auto& file : before) {
        namesBefore.insert(file.first);
    }
    for (const auto& file : after) {
        namesAfter.insert(file.first);
    }
    result.nothingLeft = namesBefore == namesAfter ? 1 : 0;
    std::snprintf(result.reason, sizeof result.reason, "%s", second.reason.c_str());
    return result;
}

bool mountSmallFilesystem(const std::string& folder) {
    return ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k") == 0;
}

CaseResult runInChild(const Saver& saver, const std::string& folder, Condition condition) {
    int channel[2];
    CaseResult result{};
    if (::pipe(channel) != 0) {
        return result;
    }
    pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        CaseResult mine = runCase(saver, folder, condition);
        [[maybe_unused]] auto n = ::write(channel[1], &mine, sizeof mine);
        ::_exit(0);
    }
    ::close(channel[1]);
    if (::read(channel[0], &result, sizeof result) != sizeof result) {
        result = CaseResult{};
    }
    ::close(channel[0]);
    ::waitpid(child, nullptr, 0);
    return result;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: full_disk_drill FOLDER\n");
        return 2;
    }
    std::string root = argv[1];
    bool rootUser = ::geteuid() == 0;
    std::vector<std::pair<Condition, const char*>> conditions = {
        {Condition::SizeLimit, "file-size limit"}};
    if (rootUser) {
        conditions.emplace_back(Condition::FullDisk, "full 256 KiB tmpfs");
    }
    std::printf("%-24s %-18s %8s %9s %9s %8s  %s\n", "file", "condition", "refused", "previous",
                "leftover", "result", "what the save says");
    int failures = 0;
    int caseNumber = 0;
    for (const auto& [condition, conditionName] : conditions) {
        for (const Saver& saver : kSavers) {
            std::string folder = root + "/case" + std::to_string(++caseNumber);
            fs::create_directories(folder);
            bool mounted = condition == Condition::FullDisk && mountSmallFilesystem(folder);
            if (condition == Condition::FullDisk && !mounted) {
                std::printf("%-24s %-18s (no mount: %s)\n", saver.name, conditionName,
                            std::strerror(errno));
                continue;
            }
            CaseResult r = runInChild(saver, folder, condition);
            if (mounted) {
                ::umount(folder.c_str());
            }
            fs::remove_all(folder);
            bool ok = r.firstWritten && r.failedAsItShould && r.previousWhole && r.nothingLeft;
            failures += ok ? 0 : 1;
            std::printf("%-24s %-18s %8s %9s %9s %8s  %s\n", saver.name, conditionName,
                        r.failedAsItShould ? "yes" : "NO", r.previousWhole ? "whole" : "DAMAGED",
                        r.nothingLeft ? "none" : "LEFT", ok ? "ok" : "FAILED", r.reason);
        }
    }
    if (!rootUser) {
        std::printf("(not root: the full filesystem needs a mount; the size limit alone ran)\n");
    }
    return failures == 0 ? 0 : 1;
}
