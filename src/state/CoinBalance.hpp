#pragma once
// The saved coin balance, read and added to in one place, so no gain can wrap it round.

#include <limits>

#include "engine/store/PreferenceStore.hpp"
#include "state/MyPlayerPrefs.hpp"

namespace velmaro {

class CoinBalance {
public:
    // A negative balance (edited by hand) counts as none.
    static int get() {
        return engine::Prefs::get_int_in(MyPlayerPrefs::coins, 0, 0,
                                         std::numeric_limits<int>::max());
    }

    // A balance at the top of the range stays there instead of wrapping round to a debt.
    static int add(int amount) {
        const int balance = get();
        const int room = std::numeric_limits<int>::max() - balance;
        const int next = amount > room ? std::numeric_limits<int>::max() : balance + amount;
        engine::Prefs::set_int(MyPlayerPrefs::coins, next);
        return next;
    }
};

}  // namespace velmaro
