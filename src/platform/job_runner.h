#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

// What the system calls a job's thread, in tools such as top -H and a debugger.
inline constexpr const char* kJobThreadName = "lanhu-job";

// Threads for work that must not block its caller, each joined: a job gets a stop token, and
// stopping the runner (or destroying it) asks every job to stop and waits until all have
// returned. Jobs pass the token on to whatever waits (a transfer, a probe), which gives up
// within about a second of the request, so no thread outlives its owner for long and none is
// ever left running when the program ends.
class JobRunner {
public:
    using Job = std::function<void(std::stop_token)>;

    JobRunner();
    ~JobRunner();
    JobRunner(const JobRunner&) = delete;
    JobRunner& operator=(const JobRunner&) = delete;

    // Starts the job on a thread of its own. False, and the job never runs, when the system
    // has no thread to give; the caller carries on without the job's result.
    bool start(Job job);

    // Asks every job to stop and waits until each has returned.
    void stopAll();

    // Asks every job of every runner to stop, without waiting: at the program's exit all of them
    // then wind down at once instead of one owner after another.
    static void requestStopEverywhere();

    // Jobs started that have not returned yet.
    int running() const;

private:
    struct Entry {
        std::shared_ptr<std::atomic<bool>> done;
        std::jthread thread;
    };
    void joinFinished();
    void requestStop();

    mutable std::mutex m_mutex;
    std::vector<Entry> m_jobs;
};
