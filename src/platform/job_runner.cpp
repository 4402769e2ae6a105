/*
 * Runs jobs on joined threads, each runner with its own list and a process-wide registry of live
 * runners. A runner leaves the registry before stopping its jobs, so requestStopEverywhere only
 * reaches runners still alive. Each job's done flag is shared by its entry and its thread, which
 * sets it after the job returns.
 */
#include "platform/job_runner.h"

#include <algorithm>
#include <pthread.h>
#include <set>
#include <system_error>

namespace {

struct Runners {
    std::mutex mutex;
    std::set<JobRunner*> live;
};

Runners& runners() {
    // Function-local static, built on first use and shared by every runner.
    static Runners all;
    return all;
}

} // namespace

JobRunner::JobRunner() {
    std::lock_guard lock(runners().mutex);
    runners().live.insert(this);
}

JobRunner::~JobRunner() {
    {
        std::lock_guard lock(runners().mutex);
        runners().live.erase(this);
    }
    stopAll();
}

void JobRunner::requestStopEverywhere() {
    std::lock_guard lock(runners().mutex);
    for (JobRunner* runner : runners().live) {
        runner->requestStop();
    }
}

void JobRunner::requestStop() {
    std::lock_guard lock(m_mutex);
    for (Entry& entry : m_jobs) {
        entry.thread.request_stop();
    }
}

bool JobRunner::start(Job job) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard lock(m_mutex);
    joinFinished();
    try {
        m_jobs.push_back({done, std::jthread([job = std::move(job), done](std::stop_token stop) {
                              pthread_setname_np(pthread_self(), kJobThreadName);
                              job(stop);
                              *done = true;
                          })});
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void JobRunner::stopAll() {
    std::vector<Entry> jobs;
    {
        std::lock_guard lock(m_mutex);
        // Swapped out under the lock, then stopped and joined outside it, so start and running are
        // not blocked while the jobs wind down.
        jobs.swap(m_jobs);
    }
    for (Entry& entry : jobs) {
        entry.thread.request_stop();
    }
    // Leaving the scope joins each thread.
}

int JobRunner::running() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(std::count_if(m_jobs.begin(), m_jobs.end(),
                                          [](const Entry& entry) { return !*entry.done; }));
}

// Threads that have returned are joined at once (no wait), so a runner that starts a job every
// few seconds for hours keeps only the ones still at work.
void JobRunner::joinFinished() {
    std::erase_if(m_jobs, [](const Entry& entry) { return entry.done->load(); });
}
