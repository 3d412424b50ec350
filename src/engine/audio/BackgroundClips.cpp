#include "engine/audio/BackgroundClips.hpp"

#include <atomic>
#include <mutex>
#include <thread>

#include "engine/core/Log.hpp"

namespace engine {

struct BackgroundClips::Job {
    std::mutex mutex;
    Made made;  // under the mutex until `done`
    std::atomic<bool> done{false};
    bool noted = false;  // main thread only
    StopFlag stop;
    std::thread worker;  // last: joined (after a stop request) before the rest goes

    ~Job() {
        if (worker.joinable()) {
            stop.request_stop();
            worker.join();
        }
    }
};

void BackgroundClips::request(const std::string& name, Factory make) {
    if (mode_ == Mode::off || !make || jobs_.contains(name)) return;
    auto job = std::make_shared<Job>();
    jobs_.emplace(name, job);
    if (mode_ == Mode::blocking || !VELMARO_HAS_THREADS) {
        job->made = make(job->stop);
        job->done = true;
        return;
    }
    // The worker holds the job's raw address only: the job outlives it, joining it on the way.
    Job* raw = job.get();
    job->worker = std::thread([raw, make = std::move(make)] {
        Made made = make(raw->stop);
        std::lock_guard lock(raw->mutex);
        raw->made = std::move(made);
        raw->done = true;
    });
}

bool BackgroundClips::requested(const std::string& name) { return jobs_.contains(name); }

bool BackgroundClips::finished(const std::string& name) {
    auto it = jobs_.find(name);
    if (it == jobs_.end() || !it->second->done) return false;
    Job& job = *it->second;
    if (!job.noted) {
        job.noted = true;
        std::string note;
        {
            std::lock_guard lock(job.mutex);
            note = job.made.note;
        }
        // The same trouble met by several clips is said once.
        if (!note.empty() && logged_notes_.insert(note).second) Log::write(note);
    }
    return true;
}

std::shared_ptr<const AudioClip> BackgroundClips::ready(const std::string& name) {
    if (!finished(name)) return nullptr;
    Job& job = *jobs_.find(name)->second;
    std::lock_guard lock(job.mutex);
    return job.made.clip;
}

void BackgroundClips::clear() {
    jobs_.clear();
    logged_notes_.clear();
}

}  // namespace engine
