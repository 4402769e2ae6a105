#include "program_info.h"
#include "support/program_run.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Both programs run here as a user would start them from a terminal without a desktop: no
// DISPLAY, no QT_QPA_PLATFORM, no HOME, nothing at all in the environment. A window program
// that tried to open its window instead of answering would end with Qt's "could not connect
// to display" abort, not with the exit code asked for.
ProgramRun runBare(const char* path, const std::vector<std::string>& args) {
    return runProgram(path, args, {});
}

std::string versionLine(const std::string& program) {
    return program + " " + kProgramVersion + "\n";
}

struct Answer {
    const char* path;
    std::vector<std::string> args;
    std::string out;
};

TEST(CommandLine, VersionPrintsNameAndProjectVersionAndEnds) {
    const Answer answers[] = {
        {LANHU_MONITOR_PATH, {"--version"}, versionLine("lanhu-monitor")},
        {LANHU_MONITOR_PATH, {"-v"}, versionLine("lanhu-monitor")},
        {LANHU_SIM_PATH, {"--version"}, versionLine("lanhu-quote-sim")},
        {LANHU_SIM_PATH, {"-v"}, versionLine("lanhu-quote-sim")},
    };
    for (const Answer& a : answers) {
        ProgramRun run = runBare(a.path, a.args);
        EXPECT_EQ(run.exitCode, 0) << a.path << " " << a.args[0] << "\n" << run.err;
        EXPECT_EQ(run.out, a.out) << a.path << " " << a.args[0];
        EXPECT_EQ(run.err, "") << a.path << " " << a.args[0];
    }
}

TEST(CommandLine, HelpNamesEveryOptionAndTheWindowProgramsEnvironment) {
    struct Help {
        const char* path;
        std::string option;
        std::vector<std::string> mentions;
    };
    const std::vector<std::string> monitorMentions = {
        "Usage: lanhu-monitor", "--help", "--version", "LANHU_HOME", "LANHU_SERVICE_BASE",
        "LANHU_PROBE_MARKER"};
    const std::vector<std::string> simMentions = {"usage: lanhu-quote-sim",
                                                  "--port",
                                                  "--replies",
                                                  "--latency",
                                                  "--fault",
                                                  "--seed",
                                                  "--update-version",
                                                  "--exit-on-stdin-eof",
                                                  "--help",
                                                  "--version",
                                                  "LANHU_PROBE_MARKER"};
    const Help helps[] = {
        {LANHU_MONITOR_PATH, "--help", monitorMentions},
        {LANHU_MONITOR_PATH, "-h", monitorMentions},
        {LANHU_SIM_PATH, "--help", simMentions},
        {LANHU_SIM_PATH, "-h", simMentions},
    };
    for (const Help& h : helps) {
        ProgramRun run = runBare(h.path, {h.option});
        EXPECT_EQ(run.exitCode, 0) << h.path << " " << h.option << "\n" << run.err;
        EXPECT_EQ(run.err, "") << h.path << " " << h.option;
        for (const std::string& mention : h.mentions) {
            EXPECT_NE(run.out.find(mention), std::string::npos)
                << h.path << " " << h.option << " does not mention " << mention << ":\n"
                << run.out;
        }
    }
}

TEST(CommandLine, AnythingElseIsRefusedWithExitCodeTwoNamingTheCulprit) {
    struct Refusal {
        const char* path;
        std::vector<std::string> args;
        std::string named; // what stderr has to name
    };
    const Refusal refusals[] = {
        {LANHU_MONITOR_PATH, {"--frobnicate"}, "frobnicate"},
        {LANHU_MONITOR_PATH, {"-x"}, "'x'"},
        {LANHU_MONITOR_PATH, {"holdings.ini"}, "holdings.ini"},
        {LANHU_MONITOR_PATH, {"--version=2"}, "version"},
        // Qt's own options are not taken either; the display comes from the environment.
        {LANHU_MONITOR_PATH, {"-platform", "offscreen"}, "platform"},
        {LANHU_SIM_PATH, {"--frobnicate"}, "--frobnicate"},
        {LANHU_SIM_PATH, {"holdings.ini"}, "holdings.ini"},
        {LANHU_SIM_PATH, {"--port"}, "--port"},
        {LANHU_SIM_PATH, {"--port", "http"}, "'http'"},
        {LANHU_SIM_PATH, {"--port", "70000"}, "'70000'"},
        {LANHU_SIM_PATH, {"--fault", "sideways"}, "'sideways'"},
    };
    for (const Refusal& r : refusals) {
        ProgramRun run = runBare(r.path, r.args);
        std::string shown = std::string(r.path) + " " + r.args[0];
        EXPECT_EQ(run.exitCode, 2) << shown << "\n" << run.err;
        EXPECT_EQ(run.out, "") << shown;
        EXPECT_NE(run.err.find(r.named), std::string::npos) << shown << ":\n" << run.err;
        EXPECT_NE(run.err.find("--help"), std::string::npos) << shown << ":\n" << run.err;
    }
}

// The manual pages are written by hand, so an option or variable added to a program's help and
// forgotten in its page would otherwise go unnoticed.
TEST(CommandLine, EveryOptionAndVariableOfTheHelpIsInTheManualPage) {
    struct Page {
        const char* path;
        const char* page;
    };
    const Page pages[] = {
        {LANHU_MONITOR_PATH, "lanhu-monitor.1.in"},
        {LANHU_SIM_PATH, "lanhu-quote-sim.1.in"},
    };
    for (const Page& p : pages) {
        ProgramRun run = runBare(p.path, {"--help"});
        ASSERT_EQ(run.exitCode, 0) << p.path;
        std::ifstream file(std::string(LANHU_PACKAGING_DIR) + "/" + p.page);
        ASSERT_TRUE(file) << p.page;
        std::stringstream read;
        read << file.rdbuf();
        // In roff a hyphen that must stay one is written "\-".
        std::string manual = std::regex_replace(read.str(), std::regex(R"(\\-)"), "-");
        std::regex named(R"(--[a-z][a-z-]*|\bLANHU_[A-Z_]+)");
        std::vector<std::string> names;
        for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), named);
             it != std::sregex_iterator(); ++it) {
            names.push_back(it->str());
        }
        ASSERT_FALSE(names.empty()) << p.path << " --help names nothing:\n" << run.out;
        for (const std::string& name : names) {
            EXPECT_NE(manual.find(name), std::string::npos) << p.page << " lacks " << name;
        }
    }
}

} // namespace
