#pragma once
// Answers a web service keeps for its next poll(): none is delivered from inside get_text or
// from inside the network's own callbacks, only once a frame on the main thread.

#include <utility>
#include <vector>

#include "engine/core/Sequence.hpp"
#include "platform/WebService.hpp"

namespace platform {

class PendingAnswers {
public:
    void add(engine::Async<WebResponse> result, WebResponse answer) {
        due_.emplace_back(std::move(result), std::move(answer));
    }
    // Answers added while these are delivered wait for the next call.
    void deliver() {
        auto due = std::move(due_);
        due_.clear();
        for (auto& [result, answer] : due) result.deliver(std::move(answer));
    }

private:
    std::vector<std::pair<engine::Async<WebResponse>, WebResponse>> due_;
};

}  // namespace platform
