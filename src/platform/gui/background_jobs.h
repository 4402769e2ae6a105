#pragma once

#include "platform/job_runner.h"

#include <QObject>
#include <functional>
#include <memory>
#include <stop_token>

// The one way a window works off its thread: `work` runs on a job thread of its own with a stop
// token, and `done` gets its result on this object's thread in one queued call. Stopping (or
// destroying) the jobs asks every running job to stop, waits for them, and drops every result
// not yet delivered, so `done` never runs for an owner that has shut down. Keep the object as a
// member (or child) of the window whose callbacks `done` calls.
class BackgroundJobs : public QObject {
    Q_OBJECT
public:
    explicit BackgroundJobs(QObject* parent = nullptr);
    ~BackgroundJobs() override;

    // False, and neither function runs, when no thread could be started.
    template <typename Result>
    bool run(std::function<Result(std::stop_token)> work, std::function<void(Result)> done) {
        quint64 generation = m_generation;
        return m_runner.start([this, generation, work = std::move(work),
                               done = std::move(done)](std::stop_token stop) {
            auto result = std::make_shared<Result>(work(stop));
            if (stop.stop_requested()) {
                return;
            }
            emit resultReady(generation, [done, result] { done(std::move(*result)); });
        });
    }

    void stopAll();
    int running() const { return m_runner.running(); }

signals:
    // Carries a finished job's delivery over to this object's thread through a queued
    // connection. A queued signal copies its arguments, so nothing the job thread still holds is
    // shared with the window thread except the result's own reference count.
    void resultReady(quint64 generation, std::function<void()> deliver);

private:
    void deliverResult(quint64 generation, const std::function<void()>& deliver);

    quint64 m_generation = 0; // only touched on this object's thread
    JobRunner m_runner;
};
