/*
 * Keeps a process-wide map from name to shared clip, filled on first request. get() runs the
 * factory at once, while get_deferred() hands it to the clip to run later. Both look in the map
 * first, so the factory passed for a name already there is ignored.
 */
#include "engine/audio/ClipCache.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/core/ScopeGuard.hpp"

namespace engine {

std::shared_ptr<const AudioClip> ClipCache::get(const std::string& name, const Factory& make) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    if (!make) throw std::invalid_argument("ClipCache: no factory for clip " + name);
    if (std::find(making_.begin(), making_.end(), name) != making_.end()) {
        throw std::logic_error("ClipCache: clip " + name + " is needed to make itself");
    }
    // Made before inserting: a factory may itself ask the cache for the clips it mixes.
    making_.push_back(name);
    // Popped even when make() throws: a name left behind would make the next get() for it report a
    // cycle.
    ScopeGuard done([] { making_.pop_back(); });
    auto clip = std::make_shared<const AudioClip>(make());
    ++builds_;
    return clips_.emplace(name, std::move(clip)).first->second;
}

std::shared_ptr<const AudioClip> ClipCache::get_deferred(const std::string& name, Factory make) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    if (!make) throw std::invalid_argument("ClipCache: no factory for clip " + name);
    auto clip = std::make_shared<const AudioClip>(name, std::move(make));
    // Counts the clip on creation, before its factory has run.
    ++builds_;
    return clips_.emplace(name, std::move(clip)).first->second;
}

std::shared_ptr<const AudioClip> ClipCache::find(const std::string& name) {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

void ClipCache::clear() {
    clips_.clear();
    builds_ = 0;
}

}  // namespace engine
