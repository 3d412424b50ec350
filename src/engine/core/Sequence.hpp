#pragma once
// Timed sequences: C++20 coroutines owned by a component and resumed by the scene's
// SequenceRunner in the frame's sequence slot. They wait on the scaled game clock, on real
// time, a frame, a condition, or an asynchronous result (a web request).

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "engine/core/Coroutine.hpp"

namespace engine {

class SequenceRunner;

class Sequence {
public:
    struct promise_type {
        SequenceRunner* runner = nullptr;
        std::uint64_t id = 0;

        Sequence get_return_object() {
            return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        // Started by the runner, which first records who owns it.
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }

    // The runner takes the frame over; the Sequence object is empty afterwards.
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Sequence(Handle handle) : handle_(handle) {}
    Handle handle_;
};

// Identifies a started sequence; stopping a finished one does nothing.
struct SequenceHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(SequenceHandle, SequenceHandle) = default;
};

namespace detail {
void schedule_scaled(Sequence::Handle h, float seconds);
void schedule_realtime(Sequence::Handle h, float seconds);
void schedule_next_frame(Sequence::Handle h);
void schedule_until(Sequence::Handle h, std::function<bool()> ready);
}  // namespace detail

// Waits `seconds` of scaled game time; zero or less resumes in the next frame.
struct wait {
    float seconds;
    explicit wait(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const { detail::schedule_scaled(h, seconds); }
    void await_resume() const noexcept {}
};

// Waits `seconds` of unscaled (real) time, unaffected by the time scale.
struct wait_realtime {
    float seconds;
    explicit wait_realtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const { detail::schedule_realtime(h, seconds); }
    void await_resume() const noexcept {}
};

struct next_frame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const { detail::schedule_next_frame(h); }
    void await_resume() const noexcept {}
};

// Resumes in the first sequence slot, from the next frame on, in which `ready` holds.
// g++ 12 destroys the temporaries of a co_await operand twice when a suspended sequence is
// stopped: a predicate that owns anything (a handle, a string) goes in a named awaitable,
// `engine::until gone(pred); co_await gone;`, never in `co_await engine::until(pred)`.
struct until {
    std::function<bool()> ready;
    explicit until(std::function<bool()> r) : ready(std::move(r)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) { detail::schedule_until(h, std::move(ready)); }
    void await_resume() const noexcept {}
};

// A result that arrives later on the main thread (a web request, an ad); awaiting it
// resumes the sequence once it is delivered and yields the value.
template <typename T>
class Async {
public:
    Async() : state_(std::make_shared<std::optional<T>>()) {}
    bool ready() const { return state_->has_value(); }
    void deliver(T value) { *state_ = std::move(value); }
    const T& value() const { return **state_; }

    bool await_ready() const noexcept { return ready(); }
    void await_suspend(Sequence::Handle h) const {
        detail::schedule_until(h, [state = state_] { return state->has_value(); });
    }
    T await_resume() const { return **state_; }

private:
    std::shared_ptr<std::optional<T>> state_;
};

}  // namespace engine
