#pragma once
// The consent dialog: asks whether advertising may be personalised, stores the answer and
// starts the ad mediation with it. Nothing starts the mediation before an answer exists, so
// no advertisement is served before the player has answered once.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Text.hpp"

namespace velmaro {

class Consent : public engine::Component {
public:
    using Group = engine::Ref<engine::GameObject>;

    static constexpr const char* kConsentKey = "ConsentValue";
    static constexpr int kUnanswered = 0;
    static constexpr int kDeclined = 1;
    static constexpr int kAccepted = 2;

    engine::Ref<engine::Text> Heading;
    engine::Ref<engine::Text> mText;
    std::string PolicyText =
        "To make this game more fun to you we track how to play it. For example we track when "
        "you complete or Fail a specific level /tWe also want to show you some personalized "
        "Advertisements but we need yout consent for it. Please make a choice.";
    std::string privacyTextLink;
    std::string privacyLink;
    Group AcceptButton;
    Group DeclineButton;
    Group PrivacyPolicyButton;
    std::string appPackage;

    static inline bool firstRunOnly = true;

    void start() override;
    void on_application_quit() override;

    void ConsentAccepted();
    void ConsentDeclined();
    void PrivacyPolicy();
    void getTextFromWeb();
    int getConsentValue();
    void setContentValue(int status);
    void enableAllButtons();
    void InitEveryThingAfterConsent(int ConsentValue);
    void initializeThirdParties();

    // Whether a fetched text is a plain-text policy rather than a web page.
    static bool IsPlainText(std::string_view text);

    // The start of the advertising with an answer, for the dialog and for a run that opens
    // on another screen; each call adds one initialisation subscription to `into`.
    static void StartAdvertising(int ConsentValue, std::vector<engine::Subscription>& into);

private:
    void Answer(int value);
    void ShowPolicy();
    engine::Sequence FetchPolicy();

    // They outlive the dialog's own deactivation: the mediation reports its start later.
    std::vector<engine::Subscription> initialisationSubscriptions_;
};

}  // namespace velmaro
