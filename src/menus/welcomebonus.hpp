#pragma once
// The one-time welcome bonus: 1000 coins, claimed once and never offered again.

#include "engine/core/Component.hpp"

namespace velmaro {

class welcomebonus : public engine::Component {
public:
    static constexpr int kBonusCoins = 1000;

    void Onclaim();
};

}  // namespace velmaro
