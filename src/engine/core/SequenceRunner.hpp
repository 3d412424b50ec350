#pragma once
// Owns the frames of a scene's running sequences and resumes them in the frame's sequence
// slot. Timed waits sit in heaps keyed by their due time, so a frame looks only at the ones
// that are due, however many are pending.

#include <cstdint>
#include <functional>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/core/Sequence.hpp"

namespace engine {

class Component;

class SequenceRunner {
public:
    SequenceRunner() = default;
    SequenceRunner(const SequenceRunner&) = delete;
    SequenceRunner& operator=(const SequenceRunner&) = delete;
    ~SequenceRunner();

    // Runs the sequence up to its first wait at once, as part of the caller's step.
    SequenceHandle start(Component& owner, Sequence sequence, std::string name);
    void stop(SequenceHandle handle);
    void stop_named(const Component& owner, const std::string& name);
    void stop_all();
    bool is_running(SequenceHandle handle) const { return entries_.contains(handle.id); }
    std::size_t running_count() const { return entries_.size(); }

    // The frame's sequence slot: resumes every sequence whose wait is over.
    void run_due(double scaled_now, double unscaled_now);

    void schedule_scaled(std::uint64_t id, float seconds, double now);
    void schedule_realtime(std::uint64_t id, float seconds, double now);
    void schedule_next_frame(std::uint64_t id);
    void schedule_until(std::uint64_t id, std::function<bool()> ready);
    // Ends the sequence whose step awaited a non-finite time, with one log line.
    void refuse_wait(std::uint64_t id, const char* awaitable, float seconds);

private:
    struct Entry {
        Sequence::Handle handle;
        Ref<Component> owner;
        std::string name;
        bool running = false;
        bool stop_requested = false;
    };
    struct Timed {
        double due;
        std::uint64_t order;
        std::uint64_t id;
    };
    struct Later {
        bool operator()(const Timed& a, const Timed& b) const {
            return a.due != b.due ? a.due > b.due : a.order > b.order;
        }
    };
    using TimedQueue = std::priority_queue<Timed, std::vector<Timed>, Later>;
    // Waits for the next frame remember the frame they were made in: one made in this
    // frame's start or update resumes in the next frame's slot, not in this one's.
    struct NextFrame {
        std::uint64_t id;
        std::int64_t frame;
    };
    struct Until {
        std::uint64_t id;
        std::int64_t frame;
        std::function<bool()> ready;
    };

    void resume(std::uint64_t id);
    void finish(std::uint64_t id);
    static void take_due(TimedQueue& queue, double now, std::vector<std::uint64_t>& out);

    std::unordered_map<std::uint64_t, Entry> entries_;
    TimedQueue scaled_;
    TimedQueue realtime_;
    std::vector<NextFrame> next_frame_;
    std::vector<Until> until_;
    std::vector<std::uint64_t> due_;  // reused by run_due
    std::uint64_t next_id_ = 0;
    std::uint64_t next_order_ = 0;
};

}  // namespace engine
