#include "platform/gui/background_jobs.h"

BackgroundJobs::BackgroundJobs(QObject* parent) : QObject(parent) {}

BackgroundJobs::~BackgroundJobs() {
    stopAll();
}

void BackgroundJobs::stopAll() {
    ++m_generation;
    m_runner.stopAll();
}
