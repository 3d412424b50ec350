#pragma once
// The synthesised clips of the process by name. It outlives scene loads, so reloading a
// scene rebuilds its objects and finds its sounds already made.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"

namespace engine {

class ClipCache {
public:
    using Factory = std::function<AudioClip()>;

    // The clip cached under `name`, made by `make` the first time it is asked for. If
    // `make` throws, nothing is cached and the error goes to the caller.
    static std::shared_ptr<const AudioClip> get(const std::string& name, const Factory& make);
    // The same clip, but a new one is made by `make` only when first played (or its samples
    // are first read), off the scene's build.
    static std::shared_ptr<const AudioClip> get_deferred(const std::string& name, Factory make);
    // Null when nothing has been made under that name.
    static std::shared_ptr<const AudioClip> find(const std::string& name);
    static std::size_t size() { return clips_.size(); }
    // How many clips have been synthesised since the last clear, for tests of reuse.
    static std::size_t builds() { return builds_; }
    // For tests; players keep the clips they hold.
    static void clear();

private:
    static inline std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
    static inline std::size_t builds_ = 0;
    static inline std::vector<std::string> making_;  // names whose factory is running
};

}  // namespace engine
