#pragma once
// A level played through the real main scene, as the command line's --level starts it:
// frames of one physics step each, buttons pressed through their bindings, objects looked up
// by their scene paths.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/Button.hpp"
#include "engine/Input.hpp"
#include "engine/Time.hpp"
#include "gameplay/GamePlayManager.hpp"
#include "platform/Services.hpp"
#include "scenes/ContentLoader.hpp"
#include "scenes/Game.hpp"
#include "services/AdsUtility.hpp"
#include "state/GameConstants.hpp"

namespace velmaro::played_level {

constexpr float kFrame = engine::Time::kFixedDeltaTime;
// The conversion buttons appear 12 s into a level.
constexpr float kButtonsShown = 12.0f;

class PlayedLevel : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::reset();
        engine::Input::reset();
        GameConstants::reset();
        AdsUtility::reset();
        platform::Services::reset();
        platform::Services::use_headless_defaults();
        dir_ = std::filesystem::temp_directory_path() /
               (std::string("velmaro-player-") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
    }
    void TearDown() override {
        game_.reset();
        platform::Services::reset();
        engine::Input::reset();
        engine::Time::set_time_scale(1.0f);
        std::filesystem::remove_all(dir_);
    }

    void start_level(int level) {
        GameOptions options;
        options.data_dir = dir_;
        options.content_dir = ContentLoader::default_directory();
        options.level = level;
        game_ = std::make_unique<Game>(options);
        game_->start();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) game_->frame(kFrame);
    }
    void wait(float seconds) { frames(static_cast<int>(seconds / kFrame + 0.5f)); }

    engine::Scene& scene() const { return *game_->engine().scene(); }
    const Content& content() const { return game_->content(); }
    GamePlayManager& coordinator() const { return *GamePlayManager::instance.get(); }
    engine::GameObject& object(const std::string& path) const {
        engine::GameObject* o = scene().find(path);
        if (o == nullptr) throw std::runtime_error("no object " + path);
        return *o;
    }
    bool active(const std::string& path) const { return object(path).active_in_hierarchy(); }
    static bool shown(const GamePlayManager::Group& group) {
        const engine::GameObject* o = group.get();
        return o != nullptr && o->active_in_hierarchy();
    }

    // Presses a visible, interactable button, as a player would.
    void click(const std::string& binding, const std::string& arg = {}) {
        for (engine::Button* b : scene().find_components<engine::Button>()) {
            if (b->pressable() && b->has_binding(binding, arg)) {
                b->click();
                return;
            }
        }
        FAIL() << "no pressable button " << binding << " " << arg;
    }
    bool pressable(const std::string& binding, const std::string& arg = {}) const {
        for (engine::Button* b : scene().find_components<engine::Button>()) {
            if (b->pressable() && b->has_binding(binding, arg)) return true;
        }
        return false;
    }
    engine::Button& button(const std::string& binding, const std::string& arg = {}) const {
        for (engine::Button* b : scene().find_components<engine::Button>(true)) {
            if (b->has_binding(binding, arg)) return *b;
        }
        throw std::runtime_error("no button " + binding);
    }

    std::filesystem::path dir_;
    std::unique_ptr<Game> game_;
};

}  // namespace velmaro::played_level
