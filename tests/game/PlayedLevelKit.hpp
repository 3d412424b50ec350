#pragma once
// A level played through the real main scene, as the command line's --level starts it:
// frames of one physics step each (a fixture may set another length), buttons pressed
// through their bindings, objects looked up by their scene paths, the screen and dialog
// markers.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/Input.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Button.hpp"
#include "gameplay/GamePlayManager.hpp"
#include "platform/Services.hpp"
#include "scenes/ContentLoader.hpp"
#include "scenes/Game.hpp"
#include "scenes/ScreenMarker.hpp"
#include "services/AdsUtility.hpp"
#include "state/GameConstants.hpp"

namespace velmaro::played_level {

constexpr float kFrame = engine::Time::kFixedDeltaTime;
// The conversion buttons appear 12 s into a level.
constexpr float kButtonsShown = 12.0f;

class PlayedLevel : public ::testing::Test {
protected:
    // These statics outlive a test in the same process, so they are cleared before anything is
    // built. The headless services go in after Services::reset, which would otherwise undo them.
    void SetUp() override {
        engine::Time::reset();
        engine::Input::reset();
        GameConstants::reset();
        AdsUtility::reset();
        platform::Services::reset();
        platform::Services::use_headless_defaults();
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The suite and test names keep the saves of different tests apart. A parameterised test
        // has a slash in both names, so its path gains levels, as in
        // velmaro-Player/PlayerAssemblyTest-.../RobotLevel.
        dir_ = std::filesystem::temp_directory_path() /
               (std::string("velmaro-") + test->test_suite_name() + "-" + test->name());
        std::filesystem::remove_all(dir_);
    }
    void TearDown() override {
        // The game goes first, while the services and the data directory it was started with still
        // exist.
        game_.reset();
        platform::Services::reset();
        engine::Input::reset();
        engine::Time::set_time_scale(1.0f);
        std::filesystem::remove_all(dir_);
    }

    // `unlocked`: the saved "LevelsUnlocked" to start from; `robot`: the one played.
    void start_level(int level, std::optional<int> unlocked = std::nullopt, int robot = 0) {
        GameOptions options;
        options.data_dir = dir_;
        options.content_dir = ContentLoader::default_directory();
        options.level = level;
        options.robot = robot;
        game_ = std::make_unique<Game>(options);
        if (unlocked) game_->preferences().set_int("LevelsUnlocked", *unlocked);
        game_->start();
    }
    // Into the level, past its objective, to the moment its conversion buttons show, with the
    // controls card some levels open first read and closed.
    void start_level_with_controls(int level) {
        start_level(level);
        wait(10.2f);
        click("ObjectiveDialogueHandler.OkButtonClicked");
        wait(kButtonsShown);
        if (pressable("TutorialOverlay.Close")) click("TutorialOverlay.Close");
        wait(0.5f);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) game_->frame(frame_);
    }
    void wait(float seconds) { frames(static_cast<int>(seconds / frame_ + 0.5f)); }

    engine::Scene& scene() const { return *game_->engine().scene(); }
    const Content& content() const { return game_->content(); }
    GamePlayManager& coordinator() const { return *GamePlayManager::instance.get(); }
    engine::GameObject& object(const std::string& path) const {
        // Throwing names the missing path in the test report, where a null dereference would end
        // the whole run.
        engine::GameObject* o = scene().find(path);
        if (o == nullptr) throw std::runtime_error("no object " + path);
        return *o;
    }
    bool active(const std::string& path) const { return object(path).active_in_hierarchy(); }
    static bool shown(const GamePlayManager::Group& group) {
        const engine::GameObject* o = group.get();
        return o != nullptr && o->active_in_hierarchy();
    }

    // A visible, interactable button with the binding, or none.
    engine::Button* pressable_button(const std::string& binding,
                                     const std::string& arg = {}) const {
        for (engine::Button* b : scene().find_components<engine::Button>()) {
            if (b->pressable() && b->has_binding(binding, arg)) return b;
        }
        return nullptr;
    }
    bool pressable(const std::string& binding, const std::string& arg = {}) const {
        return pressable_button(binding, arg) != nullptr;
    }
    // Presses a visible, interactable button, as a player would.
    void click(const std::string& binding, const std::string& arg = {}) {
        engine::Button* b = pressable_button(binding, arg);
        // FAIL returns from click only; the calling test is marked as failed but carries on with
        // its next line.
        if (b == nullptr) {
            FAIL() << "no pressable button " << binding << " " << arg;
        }
        b->click();
    }
    engine::Button& button(const std::string& binding, const std::string& arg = {}) const {
        // Unlike pressable_button, this does not ask whether the button can be pressed, so it
        // suits checks on hidden or disabled ones.
        for (engine::Button* b : scene().find_components<engine::Button>(true)) {
            if (b->has_binding(binding, arg)) return *b;
        }
        throw std::runtime_error("no button " + binding);
    }

    bool marked(ScreenMarker::Kind kind, const std::string& name) const {
        for (ScreenMarker* m : scene().find_components<ScreenMarker>()) {
            if (m->kind == kind && m->name == name) return true;
        }
        return false;
    }
    bool dialog_open(const std::string& name) const {
        return marked(ScreenMarker::Kind::Dialog, name);
    }
    bool screen_is(const std::string& name) const {
        return marked(ScreenMarker::Kind::Screen, name);
    }

    // Both the step given to the game and the conversion in wait use this, so a fixture sets it
    // before the first frame.
    float frame_ = kFrame;  // game time a frame
    std::filesystem::path dir_;
    std::unique_ptr<Game> game_;
};

}  // namespace velmaro::played_level
