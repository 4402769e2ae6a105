#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// What a program run to its end said and how it ended.
struct ProgramRun {
    std::optional<int> exitCode; // nothing when a signal ended it or it had to be killed
    std::string out;
    std::string err;
};

// Runs `path` with `args` in exactly `environment` ("NAME=value" entries, none inherited) and
// waits for it to end; after `timeout` it is killed, so a program that opens a window instead
// of answering fails the test rather than hanging it.
ProgramRun runProgram(const std::string& path, const std::vector<std::string>& args,
                      const std::vector<std::string>& environment,
                      std::chrono::milliseconds timeout = std::chrono::seconds(30));
