#pragma once
// Small helpers shared by the menu screens: the click sound, scene references that may be
// unset or already gone and the reload of the main scene.

#include "engine/core/Component.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "gameplay/SoundManager.hpp"
#include "state/MyPlayerPrefs.hpp"

namespace velmaro::menu {

inline constexpr const char* kMainScene = "GamePlay";

inline SoundManager* sound() { return SoundManager::instance.get(); }

inline void click_sound() {
    if (SoundManager* s = sound()) s->PlayButtonClickSound();
}

inline void set_active(const engine::Ref<engine::GameObject>& group, bool on) {
    if (engine::GameObject* o = group.get()) o->set_active(on);
}

// At the end of the frame, as every screen change through the router is.
inline void reload_main_scene(engine::Component& from) { from.engine().load_scene(kMainScene); }

}  // namespace velmaro::menu
