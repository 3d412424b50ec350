#pragma once
// Small helpers shared by the menu screens: the click sound, scene references that may be
// unset or already gone, the coin balance and the reload of the main scene.

#include <limits>

#include "engine/Component.hpp"
#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/Ref.hpp"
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

inline int coins() { return engine::Prefs::get_int(MyPlayerPrefs::coins, 0); }

// Adds to the saved balance; a balance at the top of the range stays there instead of
// wrapping round to a debt.
inline void add_coins(int amount) {
    const int balance = coins();
    const int room = std::numeric_limits<int>::max() - balance;
    engine::Prefs::set_int(MyPlayerPrefs::coins,
                           amount > room ? std::numeric_limits<int>::max() : balance + amount);
}

// At the end of the frame, as every screen change through the router is.
inline void reload_main_scene(engine::Component& from) { from.engine().load_scene(kMainScene); }

}  // namespace velmaro::menu
