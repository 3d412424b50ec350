#pragma once
// The saved index of the highest story level open, read in one place: a value edited by hand
// or written by a game with more levels counts as the nearest story level.

#include "engine/store/PreferenceStore.hpp"
#include "state/GameConstants.hpp"
#include "state/MyPlayerPrefs.hpp"

namespace velmaro {

class UnlockedLevels {
public:
    static int get() {
        return engine::Prefs::get_int_in(MyPlayerPrefs::LevelsUnlocked, 0, 0,
                                         GameConstants::TotalLevels);
    }
};

}  // namespace velmaro
