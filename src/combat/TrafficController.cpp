/*
 * Watches a trigger volume and switches the car's path mover and wheel animations between held and
 * running. Enter and stay events both end in hold(), so the pause and the wheel stops are repeated
 * while a tagged object remains inside; the exit handler undoes them. Both paths filter on
 * stops_for(), and empty references are skipped.
 */
#include "combat/TrafficController.hpp"

#include <algorithm>
#include <string>

namespace velmaro {

bool TrafficController::stops_for(const engine::GameObject& other) {
    return std::any_of(kHeardTags.begin(), kHeardTags.end(),
                       [&](const std::string& tag) { return other.compare_tag(tag); });
}

void TrafficController::hold(engine::GameObject& other) {
    if (!stops_for(other)) return;
    if (platform::PathMover* mover = car.get()) mover->pause();
    for (const auto& wheel : wheelAnims) {
        if (engine::AnimationPlayer* w = wheel.get()) w->stop();
    }
}

void TrafficController::on_trigger_exit(engine::GameObject& other) {
    if (!stops_for(other)) return;
    if (platform::PathMover* mover = car.get()) mover->resume();
    for (const auto& wheel : wheelAnims) {
        engine::AnimationPlayer* w = wheel.get();
        if (w == nullptr) continue;
        // The wheels' spin is their default clip, or their only one.
        std::string clip = w->default_clip;
        if (clip.empty() && !w->clips().empty()) clip = w->clips().front()->name;
        if (!clip.empty()) w->play(clip);
    }
}

}  // namespace velmaro
