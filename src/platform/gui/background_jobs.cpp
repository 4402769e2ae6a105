/*
 * Delivers job results on the owner's thread, dropping any whose generation predates the last
 * stopAll().
 */
#include "platform/gui/background_jobs.h"

BackgroundJobs::BackgroundJobs(QObject* parent) : QObject(parent) {
    connect(this, &BackgroundJobs::resultReady, this, &BackgroundJobs::deliverResult,
            Qt::QueuedConnection);
}

BackgroundJobs::~BackgroundJobs() {
    stopAll();
}

void BackgroundJobs::stopAll() {
    // Bumped first, so deliveries already queued fail the check below.
    ++m_generation;
    m_runner.stopAll();
}

void BackgroundJobs::deliverResult(quint64 generation, const std::function<void()>& deliver) {
    if (generation == m_generation) {
        deliver();
    }
}
