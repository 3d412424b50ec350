/*
 * Runs the consent dialog from the stored answer to the start of the ad mediation. On start the
 * saved value decides between showing the policy, with text fetched from the web when it is
 * reachable, and going straight to advertising. Both answer buttons end in Answer, which saves,
 * hides the dialog and starts the mediation. The static firstRunOnly outlives any one dialog
 * object, so a second dialog in the same process can take a different path from the first.
 */
#include "services/Consent.hpp"

#include <algorithm>
#include <cctype>

#include "engine/core/Application.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "gameplay/SoundManager.hpp"
#include "platform/AdMediation.hpp"
#include "platform/Services.hpp"
#include "services/AdsUtility.hpp"

namespace velmaro {

namespace {
constexpr const char* kHeading = "Consent Required!";
constexpr std::string_view kPageMarks[] = {"head", "div", "element", "script"};

void click_sound() {
    if (SoundManager* s = SoundManager::instance.get()) s->PlayButtonClickSound();
}

// One more subscription per call: each success then loads one video per subscription.
engine::Subscription first_video_when_started() {
    // The callback captures nothing and looks the mediation up again when it fires, so it doesn't
    // depend on the object that subscribed.
    return platform::Services::ad_mediation().initialization_succeeded().subscribe([] {
        platform::Services::ad_mediation().load_rewarded_video(
            platform::AdMediation::kRewardedVideo);
    });
}

// An empty text is blank too, since all_of is true over no characters. The cast matters because
// isspace is undefined for negative char values, which bytes of non-ASCII text can be.
bool blank(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}
}  // namespace

void Consent::start() {
    if (engine::Text* heading = Heading.get()) heading->text = kHeading;
    appPackage = engine::Application::identifier();
    const int value = getConsentValue();
    // A stored refusal enters here on every start, an accepted or missing answer only on the
    // first. With firstRunOnly already false, value 1 comes here, 0 goes to the branch below and 2
    // skips both.
    if (firstRunOnly || value == kDeclined) {
        firstRunOnly = false;
        if (platform::Services::web().reachable()) {
            getTextFromWeb();
        } else {
            ShowPolicy();
        }
    } else if (value != kAccepted) {
        // Asked again in the same run, or a stored value that is no answer: the player must
        // always be able to answer.
        ShowPolicy();
    }
    // Tested apart from the chain above, because an accepted answer on the first start has already
    // gone through its first branch and must still start the advertising.
    if (value == kAccepted) {
        game_object().set_active(false);
        InitEveryThingAfterConsent(kAccepted);
    }
}

void Consent::on_application_quit() {
    // The flag is static, so it is set back here for a dialog started later in the same process to
    // count as the first again.
    firstRunOnly = true;
    AdsUtility::log("Consent Destroyed.");
}

void Consent::ConsentAccepted() {
    click_sound();
    Answer(kAccepted);
    AdsUtility::log("Consent Accepted.");
}

void Consent::ConsentDeclined() {
    click_sound();
    Answer(kDeclined);
    AdsUtility::log("Consent Declined.");
}

void Consent::PrivacyPolicy() {
    click_sound();
    platform::Services::web().open_address(privacyLink);
}

void Consent::getTextFromWeb() { start_sequence(FetchPolicy(), "FetchPolicy"); }

int Consent::getConsentValue() {
    const int value = engine::Prefs::get_int(kConsentKey, kUnanswered);
    AdsUtility::log("Consent Value is " + std::to_string(value));
    return value;
}

void Consent::setContentValue(int status) {
    engine::Prefs::set_int(kConsentKey, status);
    AdsUtility::log("Consent Set to Status.");
}

void Consent::enableAllButtons() {
    for (const Group* button : {&AcceptButton, &DeclineButton, &PrivacyPolicyButton}) {
        if (engine::GameObject* o = button->get()) o->set_active(true);
    }
}

void Consent::InitEveryThingAfterConsent(int ConsentValue) {
    StartAdvertising(ConsentValue, initialisationSubscriptions_);
}

// Any value but the two answers leaves the mediation unstarted, yet still adds a subscription.
void Consent::StartAdvertising(int ConsentValue, std::vector<engine::Subscription>& into) {
    AdsUtility::log("InitEveryThingAfterConsent");
    auto& mediation = platform::Services::ad_mediation();
    if (ConsentValue == kAccepted) {
        mediation.start(true);
        AdsUtility::log("Status is True");
    } else if (ConsentValue == kDeclined) {
        mediation.start(false);
        AdsUtility::log("Status is False");
    }
    // The subscription goes into the caller's vector because a static method has no member to keep
    // it in. It can follow start because the mediation reports its success later.
    into.push_back(first_video_when_started());
    AdsUtility::log("Init with Value: " + std::to_string(ConsentValue));
}

// Only subscribes: unlike StartAdvertising, it doesn't start the mediation.
void Consent::initializeThirdParties() {
    initialisationSubscriptions_.push_back(first_video_when_started());
}

// Searches for each mark as a case-sensitive substring, so "<div>" is refused. An empty text holds
// no mark and passes, which is why FetchPolicy also checks for blank.
bool Consent::IsPlainText(std::string_view text) {
    return std::none_of(
        std::begin(kPageMarks), std::end(kPageMarks),
        [text](std::string_view mark) { return text.find(mark) != std::string_view::npos; });
}

void Consent::Answer(int value) {
    setContentValue(value);
    game_object().set_active(false);
    InitEveryThingAfterConsent(value);
}

void Consent::ShowPolicy() {
    if (engine::Text* body = mText.get()) body->text = PolicyText;
    enableAllButtons();
}

engine::Sequence Consent::FetchPolicy() {
    const engine::Async<platform::WebResponse> request =
        platform::Services::web().get_text(privacyTextLink);
    // The sequence is suspended here until the response arrives, so the text and buttons wait for
    // it; a failed request still reaches ShowPolicy below.
    const platform::WebResponse response = co_await request;
    if (!response.ok) {
        AdsUtility::log("There was");
    } else if (IsPlainText(response.text) && !blank(response.text)) {
        PolicyText = response.text;
    }
    // A page that is not plain text, or an empty one, leaves the built-in text.
    ShowPolicy();
}

}  // namespace velmaro
