/*
 * update() compares the SoundPlayer's state with the background job's: a playing player leads to
 * the request, and once the job is finished take() hands the clip over. A true from take() makes
 * the caller disable the component, which ends the polling.
 */
#include "engine/audio/PendingClip.hpp"

#include "engine/audio/SoundPlayer.hpp"
#include "engine/core/GameObject.hpp"

namespace engine {

// A clip made during an earlier scene load is there from the start.
void PendingClip::awake() {
    if (take()) set_enabled(false);
}

void PendingClip::update() {
    auto* player = game_object().get_component<SoundPlayer>();
    if (player == nullptr) {
        set_enabled(false);
        return;
    }
    if (!BackgroundClips::requested(name_)) {
        if (!player->is_playing()) return;
        if (BackgroundClips::mode() == BackgroundClips::Mode::off) {
            set_enabled(false);  // nothing will ever come
            return;
        }
        BackgroundClips::request(name_, make_);
    }
    if (take()) set_enabled(false);
}

bool PendingClip::take() {
    if (!BackgroundClips::finished(name_)) return false;
    auto clip = BackgroundClips::ready(name_);
    auto* player = game_object().get_component<SoundPlayer>();
    if (clip == nullptr || player == nullptr) return true;
    // Read before set_clip(), which stops the player when the clip differs, so that a sound in
    // progress restarts with the new clip.
    const bool playing = player->is_playing();
    player->set_clip(std::move(clip));
    if (playing) player->play();
    return true;
}

}  // namespace engine
