#pragma once
// A small main scene for the HUD tests: the sound manager, the HUD as the game assembles it
// from hand-made content, a router with stand-in screens, a stand-in coordinator that keeps
// the dialogs' event contracts, and a few world objects for the dialogs to hide.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "gameplay/SoundManager.hpp"
#include "level/GpUiManager.hpp"
#include "level/LevelEndHandler.hpp"
#include "level/ObjectiveDialogueHandler.hpp"
#include "level/PauseHandler.hpp"
#include "platform/PlatformTestKit.hpp"
#include "platform/Services.hpp"
#include "platform/ads/SimulatedAdNetwork.hpp"
#include "scenes/Content.hpp"
#include "scenes/GamePlayGroups.hpp"
#include "scenes/HudAssembly.hpp"
#include "scenes/SoundAssembly.hpp"
#include "services/AdsUtility.hpp"
#include "state/GameConstants.hpp"
#include "state/GameManager.hpp"

namespace velmaro::hud_test {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kLevelSeconds = 60.0f;  // every story level of the test content

// Keeps the dialogs' contracts the way the gameplay coordinator does: a confirmed objective
// or a resumed pause closes the dialog and resumes the HUD; next and restart show the
// loading overlay and reload the main scene.
class CoordinatorStandIn : public engine::Component {
public:
    engine::Ref<GpUiManager> hud;

    void on_enable() override {
        auto self = engine::Ref<CoordinatorStandIn>(*this);
        auto show = [self](engine::GameObject& dialog) {
            if (auto* s = self.get(); s && s->hud) s->hud->ShowControls(dialog);
        };
        auto leave = [self] {
            if (auto* s = self.get()) s->leave();
        };
        subs_.push_back(ObjectiveDialogueHandler::ShowControls.subscribe(show));
        subs_.push_back(PauseHandler::ShowGameControls.subscribe(show));
        subs_.push_back(PauseHandler::OnRestartPressed.subscribe(leave));
        subs_.push_back(LevelEndHandler::OnNextPressed.subscribe(leave));
        subs_.push_back(LevelEndHandler::OnRestartPressed.subscribe(leave));
    }
    void on_disable() override { subs_.clear(); }

private:
    void leave() {
        if (hud) hud->ShowLoading();
        engine().load_scene("GamePlay");
    }
    std::vector<engine::Subscription> subs_;
};

inline Content test_content() {
    Content c;
    for (int i = 0; i <= 17; ++i) {
        LevelRecord level;
        level.index = i;
        level.title = "Test " + std::to_string(i);
        level.form = GameConstants::is_vehicle_level(i) ? LevelForm::Vehicle : LevelForm::Robot;
        level.isShootingLevel = i % 3 == 0;
        level.isRescueLevel = i % 3 == 1;
        level.isDualLevel = i % 3 == 2;
        level.objectiveText = "Objective " + std::to_string(i);
        level.criminalCount = 5;
        if (!GameConstants::is_contract_level(i)) level.timer_seconds = kLevelSeconds;
        c.levels.push_back(level);
    }
    c.tuning.level_timer.start_fill = 1.0f;
    c.tuning.stamina.start_fill = 1.0f;
    c.tuning.stamina.staminaDecreaseAmount = 0.1f;   // 10 s of flight
    c.tuning.stamina.staminaIncreaseAmount = 0.25f;  // 4 s to refill
    return c;
}

class HudTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::reset();
        engine::Prefs::attach(&prefs_);
        GameConstants::reset();
        AdsUtility::reset();
        platform::Services::reset();
        ads_ = std::make_shared<platform::SimulatedAdNetwork>();
        platform::Services::set_simulated_ads(ads_);
        ads_->start(true);
        ads_->poll();
        engine_->register_scene("GamePlay", [this](engine::Scene& s) { build(s); });
    }
    void TearDown() override {
        engine_.reset();
        AdsUtility::reset();
        platform::Services::reset();
        engine::Prefs::attach(nullptr);
        GameConstants::reset();
        engine::Time::reset();
    }

    void build(engine::Scene& s) {
        SoundAssembly::build(s.create_object("SoundManager"));
        auto group = [&](const char* name,
                         engine::GameObject* parent = nullptr) -> engine::GameObject& {
            auto& o = s.create_object(name, parent);
            o.set_active(false);
            return o;
        };
        GamePlayGroups g;
        g.mainMenu = group("MainMenu");
        g.levelSelection = group("LevelSelection");
        auto& hud = group("GpUiManager");
        g.gpUiManager = hud;
        g.robotControls = group("RobotControls", &hud);
        g.jetControls = group("JetControls", &hud);
        g.convertToJetButton = group("ConvertToJetButton", &hud);
        auto& coordinator = group("GamePlayManager");
        g.gpManager = coordinator;
        g.map = group("Map", &coordinator);
        HudAssembly::build(s, g, content_);
        coordinator.add_component<CoordinatorStandIn>().hud = hud.get_component<GpUiManager>();

        for (const char* name : {"Enemy1", "Enemy2"}) s.create_object(name).set_tag("Enemy");
        s.create_object("Crate").set_tag("close");
        s.create_object("Tree");

        auto& router = s.create_object("GameManager").add_component<GameManager>();
        router.mainMenu = g.mainMenu;
        router.ssDetails = {g.levelSelection};
        router.gpUiManager = g.gpUiManager;
        router.gpManager = g.gpManager;
        router.robotControls = g.robotControls;
        router.jetControls = g.jetControls;
        router.convertToJetButton = g.convertToJetButton;
        router.map = g.map;
    }

    // Opens the gameplay of `level` the way the robot selection screen does, and runs the
    // first frame (the HUD starts and registers itself).
    GpUiManager& start_level(int level) {
        GameConstants::currentLevel = level;
        GameConstants::PlayLevel = true;
        engine_->load_scene_now("GamePlay");
        frame();
        return hud();
    }

    GpUiManager& hud() const { return *GpUiManager::instance.get(); }
    SoundManager& sound() const { return *SoundManager::instance.get(); }
    engine::Scene& scene() const { return *engine_->scene(); }
    engine::GameObject& object(const std::string& path) const {
        engine::GameObject* o = scene().find(path);
        if (o == nullptr) throw std::runtime_error("no object " + path);
        return *o;
    }
    bool active(const std::string& path) const { return object(path).active_in_hierarchy(); }
    template <typename T>
    T& component(const std::string& path) const {
        T* t = object(path).get_component<T>();
        if (t == nullptr) throw std::runtime_error("no component on " + path);
        return *t;
    }
    LevelEndHandler& level_end() const {
        return component<LevelEndHandler>("GpUiManager/LevelEnd");
    }
    PauseHandler& pause() const {
        return component<PauseHandler>(HudAssembly::Paths::pauseDialogue);
    }
    ObjectiveDialogueHandler& objective() const {
        return component<ObjectiveDialogueHandler>(HudAssembly::Paths::objectiveDialogue);
    }

    // Calls the click (or press/release) bindings of the first button bound to `name`.
    void press(const std::string& name, const std::string& arg = {},
               engine::Binding::On on = engine::Binding::On::click) {
        for (auto* button : scene().find_components<engine::Button>(true)) {
            for (const auto& b : button->bindings()) {
                if (b.name == name && b.arg == arg && b.on == on) return b.call();
            }
        }
        throw std::runtime_error("no binding " + name + " " + arg);
    }

    // Presses the button bound to `name` as a player would: it must be visible and interactable.
    bool click(const std::string& name, const std::string& arg = {}) {
        for (auto* button : scene().find_components<engine::Button>()) {
            if (button->has_binding(name, arg)) return button->click();
        }
        return false;
    }

    void frame(float unscaled = kFrame) {
        platform::Services::poll();
        engine_->frame(unscaled);
    }
    void run(float unscaled_seconds, float fps = 60.0f) {
        const int n = static_cast<int>(unscaled_seconds * fps + 0.5f);
        for (int i = 0; i < n; ++i) frame(1.0f / fps);
    }

    // Shows the objective and confirms it, as the level's 10 s broadcast and the player do.
    void confirm_objective() {
        hud().ShowObjectiveDialogue("Objective");
        frame();
        press("ObjectiveDialogueHandler.OkButtonClicked");
    }

    int count_lines(const std::string& part) const {
        return static_cast<int>(log_.count_containing(part));
    }
    int interstitial_requests() const {
        return count_lines("Showing Normal Ad from Mediation.") + count_lines("Showing CP");
    }

    engine::PreferenceStore prefs_;
    Content content_ = test_content();
    std::shared_ptr<platform::SimulatedAdNetwork> ads_;
    platform_test::LogCapture log_;
    std::unique_ptr<engine::Engine> engine_ = std::make_unique<engine::Engine>();
};

}  // namespace velmaro::hud_test
