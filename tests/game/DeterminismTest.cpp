// The same (default) seed plays the same level: a scripted run of a shooting level and of the
// vehicle level records, at fixed frames, where the player and every enemy are, their health,
// the kill count and the size of the scene, and compares it, bit for bit, with the recording
// kept next to this file. The recordings were made before the simulation was made faster; a
// change that alters the game's behaviour shows up here as the first sample that differs.
//
// VELMARO_RECORD_REFERENCE=1 writes the recordings anew instead of comparing.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "combat/CharacterDamage.hpp"
#include "combat/DamageManager.hpp"
#include "combat/LauncherMechanics_Handler.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Scene.hpp"
#include "game/PlayedLevelKit.hpp"
#include "gameplay/GamePlayManager.hpp"

namespace velmaro {
namespace {

constexpr int kSampleEvery = 30;

struct Sample {
    std::string key;  // "frame what index"
    std::vector<float> values;  // as the game holds them; counts are small enough
};

std::filesystem::path reference_path(const std::string& name) {
    return std::filesystem::path(__FILE__).parent_path() / "reference" / (name + ".txt");
}

void write(const std::filesystem::path& path, const std::vector<Sample>& samples) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path);
    for (const Sample& s : samples) {
        out << s.key;
        for (float v : s.values) {
            char text[32];
            std::snprintf(text, sizeof text, " %.9g", static_cast<double>(v));  // reads back the same
            out << text;
        }
        out << '\n';
    }
}

std::vector<Sample> read(const std::filesystem::path& path) {
    std::vector<Sample> samples;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string frame, what, index;
        words >> frame >> what >> index;
        Sample s;
        s.key = frame + " " + what + " " + index;
        for (float v; words >> v;) s.values.push_back(v);
        samples.push_back(std::move(s));
    }
    return samples;
}

class DeterminismTest : public played_level::PlayedLevel {
protected:
    DeterminismTest() { frame_ = 1.0f / 60.0f; }

    void record(int frame) {
        const std::string at = std::to_string(frame) + " ";
        auto position = [&](const std::string& what, std::size_t index,
                            const engine::GameObject& o) {
            const glm::vec3 p = o.transform().position();
            samples_.push_back({at + what + " " + std::to_string(index), {p.x, p.y, p.z}});
        };
        auto count = [&](const std::string& what, std::size_t value) {
            samples_.push_back({at + what + " 0", {static_cast<float>(value)}});
        };
        GamePlayManager& c = coordinator();
        if (engine::GameObject* player = c.myPlayer.get()) position("player", 0, *player);
        if (engine::GameObject* jet = c.jet.get(); jet && jet->active_in_hierarchy())
            position("jet", 0, *jet);
        const std::vector<engine::GameObject*> enemies = scene().find_with_tag("Enemy");
        for (std::size_t i = 0; i < enemies.size(); ++i) {
            position("enemy", i, *enemies[i]);
            float health = -1.0f;
            if (auto* d = enemies[i]->get_component<CharacterDamage>()) health = d->hitPoints;
            if (auto* d = enemies[i]->get_component<DamageManager>()) health = d->HP;
            samples_.push_back({at + "health " + std::to_string(i), {health}});
        }
        count("enemies", enemies.size());
        count("kills", static_cast<std::size_t>(c.enemiesKilledSoFar));
        count("objects", scene().object_count());
    }

    // Plays `seconds` of the level, `input` deciding what the player does each frame.
    void play(float seconds, const std::function<void(int)>& input) {
        const int total = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int frame = 0; frame < total; ++frame, ++played_) {
            input(frame);
            game_->frame(frame_);
            if (played_ % kSampleEvery == 0) record(played_);
        }
    }

    void check_against(const std::string& name) {
        const std::filesystem::path path = reference_path(name);
        if (std::getenv("VELMARO_RECORD_REFERENCE") != nullptr) {
            write(path, samples_);
            GTEST_SKIP() << "recorded " << path;
        }
        ASSERT_TRUE(std::filesystem::exists(path)) << "no recording " << path;
        const std::vector<Sample> expected = read(path);
        const std::size_t common = std::min(expected.size(), samples_.size());
        for (std::size_t i = 0; i < common; ++i) {
            const Sample& want = expected[i];
            const Sample& got = samples_[i];
            ASSERT_EQ(got.key, want.key) << "the run took another course at sample " << i;
            ASSERT_EQ(got.values, want.values) << got.key;
        }
        EXPECT_EQ(samples_.size(), expected.size());
    }

    std::vector<Sample> samples_;
    int played_ = 0;
};

// The bank job: the robot walks into the criminals firing both miniguns, turning now and
// then, a rocket every two seconds once the controls are up.
TEST_F(DeterminismTest, TheBankJobPlaysTheSameFrameForFrame) {
    start_level(3, 3);
    play(10.2f, [](int) {});
    click("ObjectiveDialogueHandler.OkButtonClicked");
    play(40.0f, [this](int frame) {
        if (frame == 150) coordinator().OnFirePressed(true);
        engine::Input::set_axis("Vertical", frame % 600 < 400 ? 0.8f : 0.0f);
        engine::Input::set_axis("Horizontal", frame % 600 >= 400 ? 0.5f : 0.0f);
        if (frame >= 150 && frame % 120 == 0) {
            if (auto* launcher = coordinator().rocketLauncherHandler.get())
                launcher->rocketLauncher_Clicked();
        }
    });
    check_against("bank-job");
}

// The sky patrol: the car drives off, takes off and the raiders come round at the jet.
TEST_F(DeterminismTest, TheSkyPatrolPlaysTheSameFrameForFrame) {
    start_level(0, 0);
    play(10.2f, [](int) { engine::Input::set_axis("Vertical", 1.0f); });
    click("ObjectiveDialogueHandler.OkButtonClicked");
    play(2.0f, [](int) {});
    click("GpUiManager.FlyingCarPressed");
    play(30.0f, [](int frame) {
        engine::Input::set_axis("Vertical", 0.7f);
        engine::Input::set_axis("Horizontal", frame % 300 < 150 ? 0.4f : -0.4f);
    });
    check_against("sky-patrol");
}

}  // namespace
}  // namespace velmaro
