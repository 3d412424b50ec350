#pragma once
// The level selection screen: story cards locked above the saved unlock index, contract
// cards always open, a locked card unlocked at once by a rewarded video.

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "services/RewardedVideoListenrer.hpp"

namespace velmaro {

class LevelSelectionScript : public engine::Component, public RewardedVideoListenrer {
public:
    using Group = engine::Ref<engine::GameObject>;

    // Children are the story cards by level index; each card's first two children are its
    // locked-state elements (the lock mark and the watch-video button).
    Group levelCards;
    int levelNo = 0;
    Group simpleLevels;
    Group robotSelection;

    void awake() override;

    void LevelCardClicked(int levelNumber);
    void watchVideoToPlay(int value);
    void RewardedVideoComplete() override;
    void LockClicked();
    void backButtonPressed();
    void ContractsButtonUp();
    void ContractsButtonDown();
    void BackToSimpleLevelsPressed();
    void unlockLevels();
};

}  // namespace velmaro
