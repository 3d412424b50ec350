#include "menus/welcomebonus.hpp"

#include "engine/store/PreferenceStore.hpp"
#include "menus/MainMenuLive.hpp"
#include "menus/MenuActions.hpp"
#include "state/CoinBalance.hpp"

namespace velmaro {

void welcomebonus::Onclaim() {
    // Claiming is final: a claimed bonus never pays again, however the dialog was reached.
    if (engine::Prefs::get_flag(MainMenuLive::kWelcomeBonusKey)) return;
    CoinBalance::add(kBonusCoins);
    game_object().set_active(false);
    engine::Prefs::set_int(MainMenuLive::kWelcomeBonusKey, 1);
}

}  // namespace velmaro
