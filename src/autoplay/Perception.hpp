#pragma once
// What the player bot knows of the game: only what a person at the screen could. The view's
// place and direction, the form the player drives (from the controls on show), the robot or
// vehicle itself, the HUD's bars (the robot is in flight while its energy drains), counter
// and open dialogs, the mission spots drawn in the city, and the enemies that have been on
// screen, in range and in clear view. Enemies are noticed a reaction time after they come
// into view and remembered for a while after they leave it; nothing is known of the others.

#include <deque>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <vector>

#include "autoplay/HumanLimits.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Scene.hpp"

namespace velmaro {

enum class PlayerForm { None, Robot, Car, FlyingCar };

struct KnownEnemy {
    engine::Ref<engine::GameObject> who;
    glm::vec3 position{0.0f};  // where it was last seen
    double first_seen = 0.0;   // game seconds
    double last_seen = 0.0;
    bool in_view = false;      // on screen right now
    bool airborne = false;
};

// Ground where the flying car cannot fly on and must drive (the city's open squares).
struct SlowZone {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    bool contains(const glm::vec3& p, float margin = 0.0f) const;
};

struct Sight {
    std::string screen;                // the screen marker on show
    std::vector<std::string> dialogs;  // the dialog markers open
    PlayerForm form = PlayerForm::None;
    bool has_player = false;
    glm::vec3 me{0.0f};
    glm::vec3 my_forward{0.0f, 0.0f, 1.0f};
    bool weapon_drawn = false;  // the robot stands with its gun up
    glm::vec3 view{0.0f};
    glm::vec3 view_forward{0.0f, 0.0f, 1.0f};
    float health = 1.0f;
    float timer = 1.0f;
    float energy = 1.0f;           // the flight-energy bar
    bool flying = false;           // the energy bar drains: the robot is in flight
    float rocket_recharge = 0.0f;  // share of the overlay still dark
    int kills = 0;
    int kill_target = 0;
    std::vector<glm::vec3> spots;  // mission spots drawn in the city
    std::vector<SlowZone> slow_zones;  // as a player comes to know the city

    bool dialog(const std::string& name) const;
};

class Perception {
public:
    explicit Perception(const HumanLimits& limits) : limits_(limits) {}

    // Looks at the scene once; `now` is game seconds since the bot began.
    const Sight& look(engine::Scene& scene, double now);
    const Sight& sight() const { return sight_; }
    // Enemies noticed at least a reaction time ago and not yet forgotten, nearest first.
    std::vector<const KnownEnemy*> enemies() const;
    // A new level: its enemies unknown, its energy bar not yet watched.
    void forget_all();

private:
    void read_hud(engine::Scene& scene);
    void read_flight(float energy);
    void read_player(engine::Scene& scene);
    void read_spots(engine::Scene& scene);
    void read_zones(engine::Scene& scene);
    bool learned(const SlowZone& zone);
    void read_enemies(engine::Scene& scene);
    bool on_screen(const glm::vec3& point) const;
    bool clear_view(engine::Scene& scene, const engine::GameObject& enemy) const;

    HumanLimits limits_;
    Sight sight_;
    std::vector<KnownEnemy> known_;
    std::vector<SlowZone> learned_zones_;  // the squares met so far, without knowing the city
    double now_ = 0.0;
    double next_sight_check_ = 0.0;
    float last_energy_ = -1.0f;  // none seen yet
    bool flying_ = false;
};

}  // namespace velmaro
