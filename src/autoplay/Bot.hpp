#pragma once
// The player bot: each frame it looks at the screen (Perception), decides what a player
// would do, and does it with the player's inputs (Controls). It answers the menus and
// dialogs, walks and drives along the city's navigation mesh, flies over the roofs, fights
// with the minigun in bursts and the rockets when they are charged, backs off when hurt,
// carries people from their spot to the destination, and watches the revive video when one
// is offered. It never moves an object or sets the game's state.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "autoplay/Controls.hpp"
#include "autoplay/HumanLimits.hpp"
#include "autoplay/Perception.hpp"
#include "engine/core/RandomStream.hpp"
#include "engine/core/Scene.hpp"
#include "engine/navigation/NavMesh.hpp"

namespace velmaro {

// How a level the bot played ended, with what the HUD showed at the end.
struct LevelOutcome {
    enum class Result { Playing, Won, Failed, TimedOut };
    int level = -1;
    Result result = Result::Playing;
    float seconds = 0.0f;  // game time from the level's start to its end dialog
    int kills = 0;
    float health = 0.0f;
    int rockets = 0;
    int revives = 0;

    static const char* text(Result r);
};

class Bot {
public:
    static constexpr int kLevels = 18;  // story and contract levels

    // What to press on a level's end dialog.
    enum class AfterLevel { Stop, Next, Restart, Home };

    Bot(const HumanLimits& limits, std::shared_ptr<const engine::NavMesh> ground, std::uint64_t seed);

    // The level the player chose, as a player knows it from the card they pressed.
    void play_level(int level) { level_ = level; }
    // In the menus: the level card to press next (a journey); none stops at the menus.
    void choose_next(std::optional<int> level) { next_card_ = level; }
    // Next also moves the card to press on to the next level after a win.
    void after_level(AfterLevel what) { after_ = what; }

    // The bot's own clock, game seconds since it began; a test of long play starts it late.
    void start_clock_at(double seconds) { now_ = seconds; }
    // One frame: look, decide, press. `dt` is the game time the frame will advance.
    void step(engine::Scene& scene, float dt);
    // Hands the controls back: everything let go.
    void let_go(engine::Scene* scene) { hands_.let_go(scene); }

    // The levels finished since the last call, in order.
    std::vector<LevelOutcome> take_outcomes();
    const Perception& perception() const { return eyes_; }

private:
    struct Plan;
    void menus(engine::Scene& scene);
    void dialogs(engine::Scene& scene);
    void play(engine::Scene& scene, float dt);
    void fight_on_foot(engine::Scene& scene, const KnownEnemy* target, float dt);
    void rescue(engine::Scene& scene, float dt);
    void explore(engine::Scene& scene, float dt);
    bool closing_in(const glm::vec3& goal);
    void fly_robot_to(engine::Scene& scene, const glm::vec3& goal, float dt);
    void land(engine::Scene& scene);
    void walk_to(const glm::vec3& goal);
    void drive_car(engine::Scene& scene, const glm::vec3& goal);
    void fly_car(engine::Scene& scene, const KnownEnemy* target, const std::optional<glm::vec3>& goal, float dt);
    void aim_view_at(const glm::vec3& point, float dt, bool with_error);
    void face_view(float yaw_degrees, float pitch_degrees, float dt);
    bool react(const std::string& what);
    void finish_level(LevelOutcome::Result result);
    glm::vec3 next_bend(const glm::vec3& goal);
    // The next point of a flight to `goal` that keeps out of the slow zones.
    glm::vec3 flight_waypoint(const glm::vec3& goal) const;
    const SlowZone* zone_at(const glm::vec3& p, float margin) const;
    float aim_offset(float metres);

    HumanLimits limits_;
    Perception eyes_;
    Controls hands_;
    std::shared_ptr<const engine::NavMesh> ground_;
    engine::RandomStream random_;

    int level_ = -1;
    std::optional<int> next_card_;
    AfterLevel after_ = AfterLevel::Stop;
    // Game seconds the bot has played, and the moments it keeps, in double: a float clock
    // stops counting 1/60 s frames after some 115 hours of play.
    double now_ = 0.0;
    float dt_ = 0.0f;
    // When each thing on screen was first noticed, for the reaction time.
    std::vector<std::pair<std::string, double>> noticed_;
    float last_view_yaw_ = 0.0f;

    // The level under way.
    bool in_level_ = false;
    double level_time_ = 0.0;
    LevelOutcome current_;
    std::vector<LevelOutcome> done_;
    double equip_pressed_at_ = -10.0;
    PlayerForm last_form_ = PlayerForm::None;
    float burst_left_ = 0.0f;
    float pause_left_ = 0.0f;
    float aim_error_ = 0.0f;
    float aim_error_for_ = 0.0f;
    float aim_error_now_ = 0.0f;  // degrees the current aim is off, unknown to the bot's eye
    float strafe_ = 1.0f;
    float strafe_for_ = 0.0f;
    float fly_cooldown_ = 0.0f;
    float stuck_for_ = 0.0f;
    float reverse_for_ = 0.0f;
    glm::vec3 stuck_at_{0.0f};
    std::vector<glm::vec3> route_;
    glm::vec3 route_goal_{1e9f};
    float route_age_ = 0.0f;
    std::vector<glm::vec3> lookouts_;
    std::size_t lookout_ = 0;
    glm::vec3 search_goal_{1e9f};  // the search goal being walked to, and the progress made
    float search_best_ = 0.0f;
    double search_progress_at_ = 0.0;
    float last_health_ = 1.0f;
    double hurt_at_ = -10.0;               // when the health bar last dropped
    std::optional<glm::vec3> fight_area_;  // where an enemy was last seen
    bool watching_video_ = false;
    double revive_asked_at_ = 0.0;
    bool revive_pending_ = false;
};

}  // namespace velmaro
