#pragma once
// What makes a fight read on screen, beyond what the game itself spawns: each firing minigun
// barrel's muzzle flash and tracer rounds to where its line test strikes, with a flash at the
// impact; a smoke trail behind every rocket in flight; a short bright flash on an enemy the
// player's bullets hit. It also keeps what the combat HUD shows: the aim point and whether an
// enemy is under it, when the last hit landed (any weapon's: an enemy's health fell), when and
// from where the player was hurt (on foot, or in the jet by the raiders), and the enemies
// standing with their health and whether they are shooting at the player.
// Pieces come out as glow pieces for the renderer's see-through pass.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "desktop/effects/GlowPiece.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace velmaro::desktop {

class CombatEffects {
public:
    static constexpr float kTracerSpeed = 220.0f;   // metres per second a round travels
    static constexpr float kTracerLength = 3.5f;    // metres of a round's streak
    static constexpr float kTracerSpacing = 11.0f;  // metres between rounds on the line
    static constexpr float kHitFlash = 0.12f;       // seconds an enemy glows after a hit
    static constexpr float kHitMarker = 0.25f;      // seconds the HUD's hit marker shows
    static constexpr float kHurt = 0.8f;            // seconds the red vignette fades over
    static constexpr float kTrailLife = 1.6f;       // seconds a puff of rocket smoke lasts
    static constexpr float kTrailStep = 0.7f;       // metres of flight between puffs
    // Seconds an enemy still counts as shooting after its gun last fired: guns fire about
    // once a second, and a marker that blinks between shots reads as noise.
    static constexpr float kShootingHold = 1.5f;

    // An enemy still standing, as the HUD marks it.
    struct Foe {
        glm::vec3 position{0.0f};  // over its head
        float health = -1.0f;      // 0..1 of the most it has had; below 0 when it has none
        bool hit = false;          // the player has struck it
        bool shooting = false;     // its gun fired at the player a moment ago
    };

    using Piece = GlowPiece;

    // What the HUD draws this frame.
    struct Aim {
        std::optional<glm::vec3> point;  // where the player's gun line ends (hit or range)
        bool on_enemy = false;
        float since_hit = 1e9f;   // seconds since the player's bullets last struck an enemy
        float since_hurt = 1e9f;  // seconds since the player last took damage
        std::optional<glm::vec3> hurt_from;  // where the last shot at the player came from
        glm::vec3 player{0.0f};              // the robot
        glm::vec3 driven{0.0f};              // the form the player drives now (robot, car or jet)
        bool robot = false;  // the robot is the player's form: the minigun is in hand
        bool armed = false;  // the HUD offers the minigun or the rocket: the robot can fire
        std::optional<glm::vec3> jet_sight;   // where the jet's guns point, at their range
        std::optional<glm::vec3> jet_target;  // the enemy aircraft in the guns' cone
        std::vector<Foe> foes;
        std::optional<float> health;  // the player's, 0..1, as the HUD's bar shows it
        float clock = 0.0f;           // seconds of effects time, for what pulses
    };

    CombatEffects();
    ~CombatEffects();
    CombatEffects(const CombatEffects&) = delete;
    CombatEffects& operator=(const CombatEffects&) = delete;

    // Moves on by `seconds` of game time and gathers this frame's pieces. With effects off
    // only the HUD's facts are kept.
    void update(engine::Scene& scene, float seconds, bool effects);
    const std::vector<Piece>& pieces() const { return pieces_; }
    const Aim& aim() const { return aim_; }
    // Glow strength 0..1 of a renderer on an enemy just hit this frame.
    float flash(const engine::MeshRenderer& renderer) const;

private:
    struct Hits;  // what the game's events report between frames
    struct Watched {  // what an enemy showed in earlier frames
        engine::Ref<engine::GameObject> enemy;
        float most = 0.0f, last = 0.0f;  // hit points
        bool hit = false;
        float since_shot = 1e9f;
        bool seen = false;
    };
    struct Trail {
        engine::Ref<engine::GameObject> rocket;
        glm::vec3 last{0.0f};
        std::vector<glm::vec4> puffs;  // position, age in seconds
        bool seen = false;
    };

    void barrels(engine::Scene& scene, bool effects);
    static bool weapons_offered(engine::Scene& scene);
    void jet_sights(engine::Scene& scene);
    void muzzle(const glm::vec3& at, const glm::vec3& along, float seed);
    void tracer(const glm::vec3& from, const glm::vec3& to, float offset);
    void rockets(engine::Scene& scene, float seconds);
    void flashes(float seconds);
    void hurt_direction(engine::Scene& scene);
    void enemies(engine::Scene& scene, float seconds);
    void jet_hurt(engine::GameObject& jet);
    bool fired_at_player(const engine::GameObject& enemy) const;
    void beam(const glm::vec3& from, const glm::vec3& to, float width, glm::vec4 color,
              glm::vec3 emission);

    std::shared_ptr<Hits> hits_;
    engine::Subscription gun_hits_, player_hits_;
    std::vector<Piece> pieces_;
    std::unordered_map<const engine::GameObject*, Trail> trails_;
    std::unordered_map<const engine::MeshRenderer*, float> flashing_;
    std::unordered_map<const engine::GameObject*, Watched> watched_;
    Aim aim_;
    // Seconds of effects shown, in double: a float clock stops counting 1/60 s frames after
    // some 115 hours of play, and the flicker and the tracers would freeze.
    double clock_ = 0.0;
    engine::Ref<engine::GameObject> jet_;  // the player's aircraft whose hit points are watched
    float jet_points_ = 0.0f;
};

}  // namespace velmaro::desktop
