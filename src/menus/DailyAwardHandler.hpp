#pragma once
// The daily-award dialog: 50 coins per claim. Its opening animation calls the scroll and
// stamp sounds at its own moments.

#include "engine/core/Component.hpp"

namespace velmaro {

class DailyAwardHandler : public engine::Component {
public:
    static constexpr int kAwardCoins = 50;

    void ClaimAwardClicked();
    void playStampSound();
    void playScrollSound();
};

}  // namespace velmaro
