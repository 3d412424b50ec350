#pragma once
// A level started headless as `velmaro --level N` does, in a scratch data directory of its
// own, for the benchmarks that play one; gone with its directory when destroyed.

#include <filesystem>
#include <memory>
#include <string>

#include "autoplay/ScratchDirectory.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/navigation/NavMesh.hpp"
#include "platform/Services.hpp"
#include "scenes/CityNavigation.hpp"
#include "scenes/ContentLoader.hpp"
#include "scenes/Game.hpp"
#include "state/GameConstants.hpp"

class HeadlessLevel {
public:
    HeadlessLevel(const std::string& name, int level) : scratch_("velmaro-bench-" + name) {
        engine::Log::set_stream(nullptr);
        const std::filesystem::path& dir = scratch_.path();
        engine::Time::reset();
        engine::Input::reset();
        velmaro::GameConstants::reset();
        platform::Services::reset();
        platform::Services::set_data_directory(dir);
        platform::Services::use_headless_defaults();
        velmaro::GameOptions options;
        options.data_dir = dir;
        options.content_dir = velmaro::ContentLoader::default_directory();
        options.level = level;
        game_ = std::make_unique<velmaro::Game>(options);
        game_->start();
        // The city's walking routes are still being built in the background: loading, not
        // play, so wait for them here rather than in the first chase.
        velmaro::CityNavigation::mesh(game_->content().city)->ready();
    }
    ~HeadlessLevel() {
        game_.reset();
        platform::Services::reset();
        engine::Input::reset();
    }
    HeadlessLevel(const HeadlessLevel&) = delete;
    HeadlessLevel& operator=(const HeadlessLevel&) = delete;

    velmaro::Game& game() { return *game_; }
    engine::Scene& scene() { return *game_->engine().scene(); }

private:
    velmaro::ScratchDirectory scratch_;  // outlives the game that saves into it
    std::unique_ptr<velmaro::Game> game_;
};
