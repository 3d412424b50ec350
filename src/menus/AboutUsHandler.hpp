#pragma once
// The about-us dialog: the maker's social pages, its other games, the privacy policy, back.

#include <string>

#include "engine/core/Component.hpp"

namespace velmaro {

class AboutUsHandler : public engine::Component {
public:
    // The addresses it opens; scene data.
    std::string facebookPage;
    std::string youtubeChannel;
    std::string googleplusPage;
    std::string twitterPage;
    std::string developerPage;
    std::string privacyPolicyPage;

    void Fb();
    void Yt();
    void Gplus();
    void Tw();
    void MoreAppsButton();
    void PrivacyPolicy();
    void BackButtonClicked();

private:
    static void open(const std::string& address);
};

}  // namespace velmaro
