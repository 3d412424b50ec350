#pragma once
// Class-wide events: a multicast list owned by a class, with move-only subscription tokens.
// Subscribing or unsubscribing while the event is being raised is safe: new subscribers are
// called from the next raise on, removed ones are skipped at once.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
struct EventCore {
    virtual ~EventCore() = default;
    virtual void remove(std::uint64_t id) = 0;
};
}  // namespace detail

// Destroying (or resetting) the token removes the subscription.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventCore> core, std::uint64_t id)
        : core_(std::move(core)), id_(id) {}
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept { *this = std::move(other); }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            core_ = std::move(other.core_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    ~Subscription() { reset(); }

    void reset() {
        if (id_ == 0) return;
        if (auto core = core_.lock()) core->remove(id_);
        id_ = 0;
        core_.reset();
    }
    bool active() const { return id_ != 0 && !core_.expired(); }

private:
    std::weak_ptr<detail::EventCore> core_;
    std::uint64_t id_ = 0;
};

template <typename... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    Event() : core_(std::make_shared<Core>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription subscribe(Callback callback) {
        Core& core = *core_;
        std::uint64_t id = ++core.next_id;
        // During a raise the list must not move under the running callback: park the new one.
        (core.raising > 0 ? core.added : core.slots).push_back({id, std::move(callback)});
        ++core.live;
        return Subscription(core_, id);
    }

    void raise(Args... args) {
        Core& core = *core_;
        if (core.live == 0) return;
        // Keep the core alive even if the last token owner dies inside a callback.
        auto keep = core_;
        const std::size_t count = core.slots.size();
        ++core.raising;
        for (std::size_t i = 0; i < count; ++i) {
            if (core.slots[i].id != 0) core.slots[i].callback(args...);
        }
        if (--core.raising == 0) core.settle();
    }

    std::size_t subscriber_count() const { return core_->live; }

private:
    struct Slot {
        std::uint64_t id;
        Callback callback;
    };
    struct Core final : detail::EventCore {
        std::vector<Slot> slots;
        std::vector<Slot> added;  // subscribed during a raise; joins the list after it
        std::uint64_t next_id = 0;
        std::size_t live = 0;
        std::size_t dead = 0;
        int raising = 0;

        void remove(std::uint64_t id) override {
            for (auto& slot : slots) {
                if (slot.id != id) continue;
                slot.id = 0;
                --live;
                ++dead;  // the callback may be running: free it once no raise is under way
                if (raising == 0) settle();
                return;
            }
            // Never called yet, so it can go at once.
            auto gone = std::erase_if(added, [id](const Slot& s) { return s.id == id; });
            live -= gone;
        }
        void settle() {
            if (dead > 0) {
                std::erase_if(slots, [](const Slot& s) { return s.id == 0; });
                dead = 0;
            }
            for (auto& slot : added) slots.push_back(std::move(slot));
            added.clear();
        }
    };
    std::shared_ptr<Core> core_;
};

}  // namespace engine
