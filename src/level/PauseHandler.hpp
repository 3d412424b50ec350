#pragma once
// The pause dialog: resume hands play back through the coordinator; restart and home ask it
// to reload the main scene, whose router then opens the same level or the main menu.

#include <functional>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace velmaro {

class PauseHandler : public engine::Component {
public:
    using Group = engine::Ref<engine::GameObject>;
    using RestartButtonPressed = std::function<void()>;
    using ShowControls = std::function<void(engine::GameObject&)>;

    static inline engine::Event<> OnRestartPressed;
    // Raised by resume with the dialog's own object.
    static inline engine::Event<engine::GameObject&> ShowGameControls;

    // Real seconds the dialog stays open before its interstitial is requested.
    static constexpr float kInterstitialDelay = 2.5f;

    Group jetmap;

    void ResumeClicked();
    void RestartClicked();
    void HomeClicked();

    // The dialog's interstitial: requested while the dialog stays open, dropped when it closes.
    void start_interstitial();
    void cancel_interstitial();
    bool interstitial_pending() const { return static_cast<bool>(interstitial_); }

private:
    engine::Sequence interstitial();
    engine::SequenceHandle interstitial_;
};

}  // namespace velmaro
