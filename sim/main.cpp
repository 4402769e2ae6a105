// lanhu-quote-sim: the quote, chart, probe, update, feedback and help services on 127.0.0.1,
// in the real services' formats, for the tests and the offline demo.

#include "http_server.h"
#include "market/quote_urls.h"
#include "program_info.h"
#include "routes.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Printed to standard output by --help; argument errors go to standard error instead, with a
// pointer back here.
constexpr std::string_view kUsage =
    "usage: lanhu-quote-sim [--port N] [--replies DIR] [--latency MS] [--fault MODE]\n"
    "                       [--seed S] [--update-version V] [--exit-on-stdin-eof]\n"
    "       lanhu-quote-sim --help | --version\n"
    "  --port N             port on 127.0.0.1; 0 (the default) picks a free one\n"
    "  --replies DIR        serve DIR/<path> when it exists, e.g. DIR/q=sh601988,\n"
    "                       DIR/list=sh601988, DIR/newchart/min/n/sh601988.gif,\n"
    "                       DIR/index.html for \"/\"\n"
    "  --latency MS         wait MS milliseconds before each answer\n"
    "  --fault MODE         slow, silent, cut, empty, garbage, oversized, notfound,\n"
    "                       redirect-loop or trickle, for every answer\n"
    "  --seed S             seed of the price walks (default 1)\n"
    "  --update-version V   latest version the update page announces (default 1.1)\n"
    "  --exit-on-stdin-eof  stop when standard input closes\n"
    "  -h, --help           print this help and exit\n"
    "  -v, --version        print the version and exit\n"
    "The first line written to standard output is \"listening on PORT\".\n"
    "LANHU_PROBE_MARKER sets the phrase of the \"/\" page.\n";

// Set from the signal handler and read by the server through the reference it is given; the
// lock-free assertion keeps the store from inside the handler well-defined.
std::atomic<bool> g_stopping{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

// C linkage because sigaction calls it as a plain C handler; it only raises the flag and leaves
// the server's sliced waits to notice it.
extern "C" void requestStop(int) {
    g_stopping = true;
}

// The seeds and the update version get their defaults in parseOptions, not here.
struct Options {
    int port = 0;
    RouteSettings routes;
    ServerSettings server;
    bool exitOnStdinEof = false;
};

// The whole text must be a number: "12x" stops early and "" fails, so both are refused, as is a
// leading "+", or a minus sign when the target is unsigned.
template <typename Number> bool parseNumber(std::string_view text, Number& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

struct ValueOption {
    std::string_view name;
    std::function<bool(Options&, std::string_view)> apply;
};

// Each entry consumes the next argument; returning false makes parseOptions refuse it, and a value
// stored before that check is harmless because a refusal ends the run.
const std::vector<ValueOption> kValueOptions = {
    {"--port",
     [](Options& o, std::string_view v) {
         return parseNumber(v, o.port) && o.port >= 0 && o.port <= 65535;
     }},
    {"--replies",
     [](Options& o, std::string_view v) {
         o.routes.repliesDir = std::string(v);
         return !v.empty();
     }},
    {"--latency",
     [](Options& o, std::string_view v) {
         // Parsed as unsigned, so "--latency -5" is refused rather than wrapped into a huge wait.
         unsigned milliseconds = 0;
         bool ok = parseNumber(v, milliseconds);
         o.server.latency = std::chrono::milliseconds(milliseconds);
         return ok;
     }},
    {"--fault",
     [](Options& o, std::string_view v) {
         auto mode = faultModeNamed(v);
         o.server.fault = mode.value_or(FaultMode::None);
         return mode.has_value();
     }},
    {"--seed",
     [](Options& o, std::string_view v) {
         bool ok = parseNumber(v, o.routes.seed);
         // One value feeds both the price walks and the server settings, so both follow the same
         // --seed.
         o.server.seed = o.routes.seed;
         return ok;
     }},
    {"--update-version",
     [](Options& o, std::string_view v) {
         o.routes.updateVersion = std::string(v);
         return true;
     }},
};

// Either the options to run with or the exit code to end with at once (help, bad arguments).
struct ParsedOptions {
    std::optional<Options> options;
    int exitCode = 0;
};

// What is wrong, and where to look: the usage itself would bury the one line that matters.
ParsedOptions refuse(const std::string& problem) {
    std::cerr << "lanhu-quote-sim: " << problem << "\nTry 'lanhu-quote-sim --help'.\n";
    return {std::nullopt, 2};
}

// Reads left to right and the first decisive argument wins: "--port x --help" exits with 2, while
// "--help --port x" prints the usage and exits with 0. A repeated option keeps its last value.
ParsedOptions parseOptions(int argc, char** argv) {
    Options options;
    options.routes.seed = options.server.seed = 1;
    options.routes.updateVersion = "1.1";
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--exit-on-stdin-eof") {
            options.exitOnStdinEof = true;
            continue;
        }
        if (argument == "--help" || argument == "-h") {
            std::cout << kUsage;
            return {std::nullopt, 0};
        }
        if (argument == "--version" || argument == "-v") {
            std::cout << "lanhu-quote-sim " << kProgramVersion << "\n";
            return {std::nullopt, 0};
        }
        auto option = std::find_if(kValueOptions.begin(), kValueOptions.end(),
                                   [&](const ValueOption& o) { return o.name == argument; });
        if (option == kValueOptions.end()) {
            // A leading dash marks an option the table lacks; anything else is a stray positional
            // argument.
            return refuse(argument.starts_with("-")
                              ? "unknown option '" + std::string(argument) + "'"
                              : "unexpected argument '" + std::string(argument) + "'");
        }
        if (i + 1 >= argc) {
            return refuse(std::string(argument) + " needs a value");
        }
        // The next argument is taken as the value whatever it looks like, so "--replies --port"
        // makes "--port" the directory.
        if (!option->apply(options, argv[i + 1])) {
            return refuse("bad value '" + std::string(argv[i + 1]) + "' for " +
                          std::string(argument));
        }
        ++i;
    }
    // Filled once all arguments are read; the usage names LANHU_PROBE_MARKER as the source of this
    // phrase.
    options.routes.probeMarker = probeMarker();
    return {options, 0};
}

// SIGTERM and SIGINT only raise the stop flag. SIGPIPE is ignored so that writing to a client that
// has hung up gives the server an error instead of ending the process.
void installSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace

// Exit codes: 0 after serving or after help and version, 2 for bad arguments, and 1 when the port
// cannot be bound.
int main(int argc, char** argv) {
    auto [options, exitCode] = parseOptions(argc, argv);
    if (!options) {
        return exitCode;
    }
    // Installed only once parsing has succeeded and before listening, so a stop request at any
    // point while serving is caught.
    installSignalHandlers();
    Router router(options->routes);
    HttpServer server(router, options->server, g_stopping);
    std::string error;
    auto port = server.listen(options->port, error);
    if (!port) {
        std::cerr << "lanhu-quote-sim: cannot listen on port " << options->port << ": " << error
                  << "\n";
        return 1;
    }
    // std::endl flushes, so a parent reading the pipe learns the port, which listen chooses when
    // --port is 0, before any request arrives.
    std::cout << "listening on " << *port << std::endl;
    server.run(options->exitOnStdinEof);
    return 0;
}
