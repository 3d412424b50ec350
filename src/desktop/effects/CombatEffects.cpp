#include "desktop/effects/CombatEffects.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "combat/CharacterDamage.hpp"
#include "combat/DamageManager.hpp"
#include "combat/EnemyController.hpp"
#include "combat/MiniGun_FireScript_Handler.hpp"
#include "combat/NPCAttack.hpp"
#include "combat/PlayerAircraftController.hpp"
#include "combat/WeaponController.hpp"
#include "engine/ui/Button.hpp"
#include "gameplay/GamePlayManager.hpp"
#include "gameplay/MiniMap.hpp"
#include "level/GpUiManager.hpp"
#include "state/GameConstants.hpp"

namespace velmaro::desktop {

namespace {

constexpr glm::vec4 kTracerColor{1.0f, 0.85f, 0.45f, 0.85f};
constexpr glm::vec3 kTracerGlow{2.6f, 1.9f, 0.8f};
constexpr glm::vec3 kMuzzleGlow{3.0f, 2.0f, 0.7f};
constexpr glm::vec3 kSmokeGrey{0.78f, 0.78f, 0.8f};
constexpr const char* kEnemyTag = "Enemy";
constexpr float kOverHead = 0.7f;      // metres above a fighter's eyes for its marks
constexpr float kOverAircraft = 3.0f;  // and above an aircraft's centre
constexpr float kRangeSlack = 2.0f;    // metres past a gun's range that still count

// The enemy an object belongs to: its top-most ancestor still tagged as one.
const engine::GameObject& enemy_root(const engine::GameObject& o) {
    const engine::GameObject* e = &o;
    while (e->parent() != nullptr && e->parent()->compare_tag(kEnemyTag)) e = e->parent();
    return *e;
}

// Hit points the game keeps for the enemy, or nothing for one that cannot be hurt.
std::optional<float> hit_points(engine::GameObject& enemy) {
    if (const CharacterDamage* c = CharacterDamage::of(enemy)) return c->hitPoints;
    if (const DamageManager* d = DamageManager::of(enemy)) return d->HP;
    return std::nullopt;
}

// A frame-to-frame flicker from a position on the clock, 0..1. The clock is taken round a
// short dial first, where a float still tells one frame from the next.
float flicker(double clock, float seed) {
    const float t = static_cast<float>(std::fmod(clock, 1000.0));
    const float x = std::sin(t * 61.0f + seed * 17.0f) * 43758.5453f;
    return x - std::floor(x);
}

// A rotation whose z axis runs along `along`.
glm::mat4 facing(const glm::vec3& at, const glm::vec3& along) {
    const glm::vec3 z = glm::normalize(along);
    const glm::vec3 helper = std::abs(z.y) > 0.95f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    const glm::vec3 x = glm::normalize(glm::cross(helper, z));
    const glm::vec3 y = glm::cross(z, x);
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(x, 0.0f);
    m[1] = glm::vec4(y, 0.0f);
    m[2] = glm::vec4(z, 0.0f);
    m[3] = glm::vec4(at, 1.0f);
    return m;
}

}  // namespace

struct CombatEffects::Hits {
    std::vector<engine::Ref<engine::GameObject>> struck;  // since the last frame
    bool hurt = false;
};

CombatEffects::CombatEffects() : hits_(std::make_shared<Hits>()) {
    std::weak_ptr<Hits> hits = hits_;
    gun_hits_ = MiniGun_FireScript_Handler::GunBulletsFired.subscribe(
        [hits](engine::GameObject& enemy) {
            if (auto h = hits.lock()) h->struck.emplace_back(enemy);
        });
    player_hits_ = NPCAttack::ConsumePlayerHealth.subscribe([hits](float) {
        if (auto h = hits.lock()) h->hurt = true;
    });
}

CombatEffects::~CombatEffects() = default;

void CombatEffects::update(engine::Scene& scene, float seconds, bool effects) {
    clock_ += seconds;
    pieces_.clear();
    aim_.point.reset();
    aim_.on_enemy = false;
    aim_.robot = false;
    aim_.jet_sight.reset();
    aim_.jet_target.reset();
    aim_.since_hit += seconds;
    aim_.since_hurt += seconds;
    if (!hits_->struck.empty()) aim_.since_hit = 0.0f;
    if (const GamePlayManager* coordinator = GamePlayManager::instance.get()) {
        if (const engine::GameObject* player = coordinator->myPlayer.get()) {
            aim_.robot = player->active_in_hierarchy();
            aim_.player = player->transform().position();
        }
    }
    aim_.armed = aim_.robot && weapons_offered(scene);
    aim_.clock = clock_;
    aim_.health.reset();
    // Once the level is won or lost its health warns of nothing: no heartbeat, red edges or
    // hurt wedge over the dialog that ends it.
    const bool ended = GameConstants::level_ended();
    if (const GpUiManager* hud = GpUiManager::instance.get(); hud != nullptr && !ended) {
        if (const engine::Image* bar = hud->healthBarFiller.get()) aim_.health = bar->fill_amount();
    }
    aim_.driven = aim_.player;
    if (const MiniMap* map = scene.find_component<MiniMap>()) {
        if (const engine::GameObject* form = map->target(); form && form->active_in_hierarchy())
            aim_.driven = form->transform().position();
    }
    if (hits_->hurt && !ended) {
        aim_.since_hurt = 0.0f;
        hurt_direction(scene);
    }
    hits_->hurt = false;
    barrels(scene, effects);
    enemies(scene, seconds);
    jet_sights(scene);
    if (effects) {
        rockets(scene, seconds);
        flashes(seconds);
    } else {
        trails_.clear();
        flashing_.clear();
    }
    hits_->struck.clear();
}

float CombatEffects::flash(const engine::MeshRenderer& renderer) const {
    if (flashing_.empty()) return 0.0f;
    const auto it = flashing_.find(&renderer);
    return it == flashing_.end() ? 0.0f : it->second;
}

// The jet fires by itself at what sits in its guns' cone: the HUD shows where that cone points
// and marks the aircraft in it.
void CombatEffects::jet_sights(engine::Scene& scene) {
    for (PlayerAircraftController* jet : scene.find_components<PlayerAircraftController>()) {
        engine::GameObject& o = jet->game_object();
        if (!o.active_in_hierarchy()) continue;
        aim_.jet_sight = o.transform().position() + o.transform().forward() * jet->gunRange;
        if (const engine::GameObject* target = jet->in_sights()) {
            aim_.jet_target = target->transform().position();
        }
        jet_hurt(o);
        return;
    }
}

// The raiders' hits on the jet reach its hit points, not the robot's health: a fall there is a
// hurt too, from the nearest raider shooting at it (or the nearest of all).
void CombatEffects::jet_hurt(engine::GameObject& jet) {
    const DamageManager* damage = DamageManager::of(jet);
    if (damage == nullptr) return;
    const bool same = jet_.get() == &jet;
    const float before = jet_points_;
    jet_ = jet;
    jet_points_ = damage->HP;
    if (!same || damage->HP >= before - 1e-4f || GameConstants::level_ended()) return;
    aim_.since_hurt = 0.0f;
    aim_.hurt_from.reset();
    const glm::vec3 at = jet.transform().position();
    float best = 1e30f;
    for (int pass = 0; pass < 2 && !aim_.hurt_from; ++pass) {
        for (const Foe& f : aim_.foes) {
            if (pass == 0 && !f.shooting) continue;
            const float d = glm::distance(f.position, at);
            if (d < best) {
                best = d;
                aim_.hurt_from = f.position;
            }
        }
    }
}

// The player's barrels: the HUD's aim from the first, flashes and rounds from each firing one.
void CombatEffects::barrels(engine::Scene& scene, bool effects) {
    float seed = 0.0f;
    for (MiniGun_FireScript_Handler* gun : scene.find_components<MiniGun_FireScript_Handler>()) {
        seed += 1.0f;
        const engine::GameObject* start = gun->startPosition.get();
        const engine::GameObject* end = gun->game_object().child(0);
        if (start == nullptr || end == nullptr) continue;
        const glm::vec3 from = start->transform().position();
        glm::vec3 to = end->transform().position();
        bool enemy = false;
        const std::optional<engine::RaycastHit>& hit = gun->line_hit();
        if (hit) {
            to = hit->point;
            const engine::GameObject* struck = hit->game_object();
            enemy = struck != nullptr && struck->compare_tag("Enemy");
        }
        if (!aim_.point) aim_.point = to;
        aim_.on_enemy = aim_.on_enemy || enemy;
        if (!effects || !gun->firing || glm::distance(from, to) < 0.5f) continue;
        muzzle(from, to - from, seed);
        tracer(from, to, seed * 0.37f);
        if (hit) {
            const float s = 0.35f + 0.35f * flicker(clock_, seed + 5.0f);
            pieces_.push_back({Shape::sphere_low,
                               glm::scale(glm::translate(glm::mat4(1.0f), to), glm::vec3(s)),
                               {1.0f, 0.8f, 0.5f, 0.7f},
                               {2.5f, 1.6f, 0.6f}});
        }
    }
}

// The HUD shows a fire or rocket button the player can reach: the robot's guns are in play.
bool CombatEffects::weapons_offered(engine::Scene& scene) {
    for (const engine::Button* b : scene.find_components<engine::Button>()) {
        if (b->has_binding("GpUiManager.fireButtonPressed", "true") ||
            b->has_binding("GpUiManager.rocketFireButtonPressed"))
            return true;
    }
    return false;
}

// A star of two crossed blades and a bright core, turned and sized afresh every frame.
void CombatEffects::muzzle(const glm::vec3& at, const glm::vec3& along, float seed) {
    const float f = flicker(clock_, seed);
    const glm::mat4 base = glm::rotate(facing(at + glm::normalize(along) * 0.25f, along),
                                       f * 6.283f, glm::vec3(0, 0, 1));
    const float length = 0.45f + 0.4f * f;
    const float width = 0.22f + 0.12f * f;
    const glm::vec4 color{1.0f, 0.8f, 0.4f, 0.8f};
    for (float turn : {0.0f, 1.5708f}) {
        const glm::mat4 blade = glm::rotate(base, turn, glm::vec3(0, 0, 1));
        pieces_.push_back({Shape::box, glm::scale(blade, {width, 0.02f, length}), color,
                           kMuzzleGlow});
    }
    pieces_.push_back({Shape::sphere_low, glm::scale(base, glm::vec3(0.18f + 0.1f * f)),
                       {1.0f, 0.95f, 0.8f, 0.9f}, kMuzzleGlow * 1.3f});
}

// Rounds travel the line at their own speed, a few on it at once, like belted tracers.
void CombatEffects::tracer(const glm::vec3& from, const glm::vec3& to, float offset) {
    const float length = glm::distance(from, to);
    const glm::vec3 dir = (to - from) / length;
    const auto travelled = static_cast<float>(
        std::fmod(clock_ * kTracerSpeed + offset * kTracerSpacing, kTracerSpacing));
    for (float head = travelled; head < length + kTracerLength; head += kTracerSpacing) {
        const float a = std::max(head - kTracerLength, 0.0f);
        const float b = std::min(head, length);
        if (b - a < 0.2f) continue;
        beam(from + dir * a, from + dir * b, 0.12f, kTracerColor, kTracerGlow);
    }
    // A faint line along the whole burst keeps the direction readable in a still picture.
    beam(from, to, 0.04f, {1.0f, 0.8f, 0.5f, 0.45f}, kTracerGlow * 0.6f);
}

void CombatEffects::beam(const glm::vec3& from, const glm::vec3& to, float width,
                         glm::vec4 color, glm::vec3 emission) {
    const glm::vec3 d = to - from;
    const float length = glm::length(d);
    if (length < 1e-3f) return;
    const glm::mat4 m = glm::scale(facing((from + to) * 0.5f, d), {width, width, length});
    pieces_.push_back({Shape::box, m, color, emission});
}

// Every rocket leaves puffs behind as it flies; they spread and fade after it has gone.
void CombatEffects::rockets(engine::Scene& scene, float seconds) {
    for (auto& [_, trail] : trails_) trail.seen = false;
    for (engine::GameObject* rocket : scene.find_with_tag("Rocket")) {
        // A rocket that has struck hides its body and waits to be removed.
        const auto* body = rocket->get_component<engine::MeshRenderer>();
        if (body != nullptr && !body->visible) continue;
        const glm::vec3 at = rocket->transform().position();
        auto [it, added] = trails_.try_emplace(rocket);
        Trail& t = it->second;
        if (added || !t.rocket.alive()) {
            t = Trail{};
            t.rocket = *rocket;
            t.last = at;
        }
        t.seen = true;
        const float moved = glm::distance(at, t.last);
        if (moved > 40.0f) {
            t.last = at;  // a jump is a rocket taken from the pool, not flight
        } else if (moved >= kTrailStep) {
            const int steps = std::min(static_cast<int>(moved / kTrailStep), 12);
            for (int i = 1; i <= steps; ++i) {
                const float share = static_cast<float>(i) / static_cast<float>(steps);
                t.puffs.emplace_back(glm::mix(t.last, at, share),
                                     seconds * (1.0f - share));
            }
            t.last = at;
        }
        // The rocket's body burns bright enough to see in flight.
        pieces_.push_back({Shape::sphere_low,
                           glm::scale(glm::translate(glm::mat4(1.0f),
                                                     at - rocket->transform().forward() * 0.9f),
                                      glm::vec3(0.45f + 0.2f * flicker(clock_, at.x))),
                           {1.0f, 0.75f, 0.35f, 0.85f},
                           {3.0f, 1.8f, 0.6f}});
    }
    for (auto it = trails_.begin(); it != trails_.end();) {
        Trail& t = it->second;
        for (glm::vec4& p : t.puffs) p.w += seconds;
        std::erase_if(t.puffs, [](const glm::vec4& p) { return p.w > kTrailLife; });
        for (const glm::vec4& p : t.puffs) {
            const float age = p.w / kTrailLife;
            const float size = 0.35f + 1.6f * age;
            const glm::vec3 at = glm::vec3(p) + glm::vec3(0.0f, 0.6f * age, 0.0f);
            pieces_.push_back({Shape::sphere_low,
                               glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(size)),
                               glm::vec4(kSmokeGrey, 0.55f * (1.0f - age)),
                               glm::vec3(0.25f * (1.0f - age))});
        }
        if (!t.seen && t.puffs.empty()) {
            it = trails_.erase(it);
        } else {
            ++it;
        }
    }
}

// Enemies hit since the last frame glow, fading over a tenth of a second.
void CombatEffects::flashes(float seconds) {
    for (auto& [_, strength] : flashing_) strength -= seconds / kHitFlash;
    std::erase_if(flashing_, [](const auto& entry) { return entry.second <= 0.0f; });
    for (const engine::Ref<engine::GameObject>& ref : hits_->struck) {
        const engine::GameObject* enemy = ref.get();
        if (enemy == nullptr) continue;
        while (enemy->parent() != nullptr && enemy->parent()->compare_tag("Enemy"))
            enemy = enemy->parent();
        std::vector<engine::MeshRenderer*> parts;
        enemy->get_components_in_children<engine::MeshRenderer>(parts);
        for (const engine::MeshRenderer* r : parts) flashing_[r] = 1.0f;
    }
}

// The closest enemy gun in range of the player fired the shot.
void CombatEffects::hurt_direction(engine::Scene& scene) {
    aim_.hurt_from.reset();
    float best = 1e9f;
    for (const NPCAttack* gun : scene.find_components<NPCAttack>()) {
        const engine::GameObject* from = gun->muzzle.get();
        if (from == nullptr) from = &gun->game_object();
        const float d = glm::distance(from->transform().position(), aim_.player);
        if (d <= gun->range + 2.0f && d < best) {
            best = d;
            aim_.hurt_from = from->transform().position();
        }
    }
}

}  // namespace velmaro::desktop

namespace velmaro::desktop {

// The enemies standing, with what the HUD tells of each. A fall in an enemy's hit points is a
// hit whatever struck it (bullets, a rocket's blast, the jet's guns), so every hit shows.
void CombatEffects::enemies(engine::Scene& scene, float seconds) {
    aim_.foes.clear();
    for (auto& [_, w] : watched_) w.seen = false;
    for (const engine::Ref<engine::GameObject>& ref : hits_->struck) {
        if (const engine::GameObject* struck = ref.get()) {
            if (auto it = watched_.find(&enemy_root(*struck)); it != watched_.end())
                it->second.hit = true;
        }
    }
    for (engine::GameObject* tagged : scene.find_with_tag(kEnemyTag)) {
        if (&enemy_root(*tagged) != tagged || !tagged->active_in_hierarchy()) continue;
        engine::GameObject& enemy = *tagged;
        const std::optional<float> points = hit_points(enemy);
        if (points && *points <= 0.0f) continue;  // its parts may keep the tag a moment
        auto [it, added] = watched_.try_emplace(&enemy);
        Watched& w = it->second;
        if (added || w.enemy.get() != &enemy) {
            w = Watched{};
            w.enemy = enemy;
            w.most = w.last = points.value_or(0.0f);
        }
        w.seen = true;
        if (points) {
            if (*points < w.last - 1e-4f) {
                w.hit = true;
                aim_.since_hit = 0.0f;
            }
            w.last = *points;
            w.most = std::max(w.most, *points);
        }
        w.since_shot = fired_at_player(enemy) ? 0.0f : w.since_shot + seconds;

        Foe foe;
        const auto* walker = enemy.get_component<EnemyController>();
        foe.position =
            enemy.transform().position() +
            glm::vec3(0.0f, walker ? walker->eyeHeight + kOverHead : kOverAircraft, 0.0f);
        if (points && w.most > 0.0f) foe.health = std::clamp(w.last / w.most, 0.0f, 1.0f);
        foe.hit = w.hit;
        foe.shooting = w.since_shot < kShootingHold;
        aim_.foes.push_back(foe);
    }
    std::erase_if(watched_, [](const auto& entry) { return !entry.second.seen; });
}

// A gun that has just fired (it is waiting out its rate) with the player in its reach.
bool CombatEffects::fired_at_player(const engine::GameObject& enemy) const {
    std::vector<NPCAttack*> guns;
    enemy.get_components_in_children<NPCAttack>(guns);
    for (const NPCAttack* gun : guns) {
        const engine::GameObject* from = gun->muzzle.get();
        if (from == nullptr) from = &gun->game_object();
        if (!gun->ready() &&
            glm::distance(from->transform().position(), aim_.driven) <= gun->range + kRangeSlack)
            return true;
    }
    std::vector<WeaponController*> launchers;
    enemy.get_components_in_children<WeaponController>(launchers);
    for (const WeaponController* w : launchers) {
        for (std::size_t i = 0; i < w->weapons.size(); ++i) {
            if (w->ready(static_cast<int>(i))) continue;
            const float reach = w->weapons[i].range + kRangeSlack;
            if (glm::distance(enemy.transform().position(), aim_.driven) <= reach) return true;
        }
    }
    return false;
}

}  // namespace velmaro::desktop
