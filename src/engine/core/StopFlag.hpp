#pragma once
// A request to stop, shared by the one who asks and the work that checks it (a worker thread,
// or the calling thread where there are none). Copies share the flag.

#include <atomic>
#include <memory>

namespace engine {

class StopFlag {
public:
    StopFlag() : flag_(std::make_shared<std::atomic<bool>>(false)) {}

    void request_stop() noexcept { flag_->store(true, std::memory_order_relaxed); }
    bool stop_requested() const noexcept { return flag_->load(std::memory_order_relaxed); }

private:
    std::shared_ptr<std::atomic<bool>> flag_;
};

}  // namespace engine
