#pragma once
// The main menu's controller: its start (analytics, the rate-us offer, the music), the
// buttons that open the other screens and dialogs, and the exit sequence of the back key.

#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace velmaro {

class MainMenuHandler : public engine::Component {
public:
    using Group = engine::Ref<engine::GameObject>;

    static constexpr const char* kRateUsKey = "RateUs";
    static constexpr const char* kRateItKey = "RateIt";
    // The rate-us dialog comes at every this many main-menu starts.
    static constexpr int kRateUsEvery = 3;
    static constexpr float kExitAdDelay = 1.5f;

    Group aboutUsDialogue;
    Group settingsDialogue;
    Group rateUsDialogue;
    Group levelSelection;
    Group dummyEnvironment;
    // The maker's privacy and home page.
    std::string privacyPage;
    bool once = false;

    void start() override;
    void update() override;

    void PlayButtonClicked();
    void SettingsClicked();
    void AboutUsClicked();
    void OpenPrivacy();
    void ShowRateUsDialogue();

private:
    engine::Sequence EnableExitAd();
};

}  // namespace velmaro
