#pragma once
// Runs its action when it leaves scope, also when a sequence holding it is stopped.

#include <utility>

namespace engine {

template <typename F>
class ScopeGuard {
public:
    explicit ScopeGuard(F action) : action_(std::move(action)) {}
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;
    ~ScopeGuard() { action_(); }

private:
    F action_;
};

}  // namespace engine
