#include "menus/AboutUsHandler.hpp"

#include "menus/MenuActions.hpp"
#include "platform/Services.hpp"

namespace velmaro {

// The browser's answer is not ours to wait for: without one nothing visible happens.
void AboutUsHandler::open(const std::string& address) {
    menu::click_sound();
    platform::Services::web().open_address(address);
}

void AboutUsHandler::Fb() { open(facebookPage); }
void AboutUsHandler::Yt() { open(youtubeChannel); }
void AboutUsHandler::Gplus() { open(googleplusPage); }
void AboutUsHandler::Tw() { open(twitterPage); }
void AboutUsHandler::MoreAppsButton() { open(developerPage); }
void AboutUsHandler::PrivacyPolicy() { open(privacyPolicyPage); }

void AboutUsHandler::BackButtonClicked() {
    menu::click_sound();
    menu::reload_main_scene(*this);
}

}  // namespace velmaro
