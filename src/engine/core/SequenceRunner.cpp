#include "engine/core/SequenceRunner.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"

namespace engine {

namespace {
SequenceRunner& runner_of(Sequence::Handle h) { return *h.promise().runner; }
}  // namespace

namespace detail {
void schedule_scaled(Sequence::Handle h, float seconds) {
    if (!std::isfinite(seconds)) {
        runner_of(h).refuse_wait(h.promise().id, "wait", seconds);
    } else if (seconds <= 0.0f) {
        runner_of(h).schedule_next_frame(h.promise().id);
    } else {
        runner_of(h).schedule_scaled(h.promise().id, seconds, Time::time());
    }
}
void schedule_realtime(Sequence::Handle h, float seconds) {
    if (!std::isfinite(seconds)) {
        runner_of(h).refuse_wait(h.promise().id, "wait_realtime", seconds);
    } else if (seconds <= 0.0f) {
        runner_of(h).schedule_next_frame(h.promise().id);
    } else {
        runner_of(h).schedule_realtime(h.promise().id, seconds, Time::unscaled_time());
    }
}
void schedule_next_frame(Sequence::Handle h) { runner_of(h).schedule_next_frame(h.promise().id); }
void schedule_until(Sequence::Handle h, std::function<bool()> ready) {
    runner_of(h).schedule_until(h.promise().id, std::move(ready));
}
}  // namespace detail

SequenceRunner::~SequenceRunner() { stop_all(); }

SequenceHandle SequenceRunner::start(Component& owner, Sequence sequence, std::string name) {
    Sequence::Handle handle = sequence.release();
    if (!handle) return {};
    // A dying owner would be freed under the sequence before its next resume.
    const char* refusal = nullptr;
    if (owner.destroyed_) {
        refusal = " is being destroyed";
    } else if (!owner.game_object().active_in_hierarchy() ||
               owner.game_object().destroy_pending()) {
        refusal = " is inactive";
    }
    if (refusal != nullptr) {
        Log::write("Sequence '" + name + "' not started: " + owner.game_object().name() + refusal);
        handle.destroy();
        return {};
    }
    std::uint64_t id = ++next_id_;
    handle.promise().runner = this;
    handle.promise().id = id;
    entries_.emplace(id, Entry{handle, Ref<Component>(owner), std::move(name)});
    owner.sequences_.push_back(id);
    resume(id);
    return SequenceHandle{entries_.contains(id) ? id : 0};
}

void SequenceRunner::stop(SequenceHandle handle) {
    auto it = entries_.find(handle.id);
    if (it == entries_.end()) return;
    if (it->second.running) {
        // Its own step stopped it: free the frame once the step has suspended.
        it->second.stop_requested = true;
        return;
    }
    finish(handle.id);
}

void SequenceRunner::stop_named(const Component& owner, const std::string& name) {
    std::vector<std::uint64_t> matches;
    for (std::uint64_t id : owner.sequences_) {
        auto it = entries_.find(id);
        if (it != entries_.end() && it->second.name == name) matches.push_back(id);
    }
    for (std::uint64_t id : matches) stop(SequenceHandle{id});
}

void SequenceRunner::stop_all() {
    std::vector<std::uint64_t> ids;
    ids.reserve(entries_.size());
    for (const auto& [id, entry] : entries_) ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    for (std::uint64_t id : ids) stop(SequenceHandle{id});
}

// A wait that can never be due (or, as NaN, would sort before every other one and hold the
// whole heap) is the caller's mistake: that sequence ends, the others run on.
void SequenceRunner::refuse_wait(std::uint64_t id, const char* awaitable, float seconds) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    const Component* owner = it->second.owner.get();
    const std::string name = it->second.name.empty() ? "(unnamed)" : it->second.name;
    Log::write("Sequence '" + name + "' of " + (owner ? owner->game_object().path() : "?") +
               " ended: " + awaitable + "(" + std::to_string(seconds) + ") is not a finite time");
    it->second.stop_requested = true;
}

void SequenceRunner::schedule_scaled(std::uint64_t id, float seconds, double now) {
    scaled_.push({Time::span_end(now, seconds), ++next_order_, id});
}

void SequenceRunner::schedule_realtime(std::uint64_t id, float seconds, double now) {
    realtime_.push({Time::span_end(now, seconds), ++next_order_, id});
}

void SequenceRunner::schedule_next_frame(std::uint64_t id) {
    next_frame_.push_back({id, Time::frame_count()});
}

void SequenceRunner::schedule_until(std::uint64_t id, std::function<bool()> ready) {
    until_.push_back({id, Time::frame_count(), std::move(ready)});
}

void SequenceRunner::take_due(TimedQueue& queue, double now, std::vector<std::uint64_t>& out) {
    while (!queue.empty() && queue.top().due <= now) {
        out.push_back(queue.top().id);
        queue.pop();
    }
}

void SequenceRunner::run_due(double scaled_now, double unscaled_now) {
    // Everything due is collected first: a sequence that waits again during this slot
    // is never resumed twice in one frame.
    const std::int64_t frame = Time::frame_count();
    due_.clear();
    std::size_t kept = 0;
    for (const NextFrame& n : next_frame_) {
        if (n.frame < frame) {
            due_.push_back(n.id);
        } else {
            next_frame_[kept++] = n;
        }
    }
    next_frame_.resize(kept);
    take_due(scaled_, scaled_now, due_);
    take_due(realtime_, unscaled_now, due_);
    // A predicate may start sequences that wait on `until` themselves: poll a list of our
    // own, so the one being grown is never the one being walked.
    std::vector<Until> polling;
    polling.swap(until_);
    std::vector<Until> waiting;
    for (Until& u : polling) {
        if (!entries_.contains(u.id)) continue;
        if (u.frame < frame && u.ready()) {
            due_.push_back(u.id);
        } else {
            waiting.push_back(std::move(u));
        }
    }
    for (Until& u : until_) waiting.push_back(std::move(u));
    until_.swap(waiting);
    std::vector<std::uint64_t> batch;
    batch.swap(due_);
    for (std::uint64_t id : batch) resume(id);
    batch.clear();
    if (due_.empty()) due_.swap(batch);  // keep the capacity for the next frame
}

void SequenceRunner::resume(std::uint64_t id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    Sequence::Handle handle = it->second.handle;
    it->second.running = true;
    handle.resume();
    // The step may have started other sequences: look the entry up again.
    it = entries_.find(id);
    it->second.running = false;
    if (handle.done() || it->second.stop_requested) finish(id);
}

void SequenceRunner::finish(std::uint64_t id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    Entry entry = std::move(it->second);
    entries_.erase(it);
    if (Component* owner = entry.owner.get()) std::erase(owner->sequences_, id);
    // Destroying the frame runs the destructors of its locals (scope guards): that code
    // may stop further sequences, which is safe because this entry is already gone.
    entry.handle.destroy();
}

}  // namespace engine
