/*
 * Builds a fresh picture of the screen on each look: which screen and dialogs are up, where the
 * camera is and, during gameplay, the HUD, the player, the marked spots, the slow zones and the
 * enemies. What one frame cannot tell is carried over between looks: the enemies noticed, the last
 * energy reading with the flight state, and the squares learned. The enemy list is filtered by
 * sight range, view cone and line of sight on the way in, and by reaction time on the way out, so
 * callers must look before they ask for enemies.
 */
#include "autoplay/Perception.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/animation/AnimationController.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "gameplay/HeroCtrl.hpp"
#include "missions/DropPerson.hpp"
#include "missions/FinalSpotHandler.hpp"
#include "missions/PickUpHandler.hpp"
#include "missions/TutorialWalkPoint.hpp"
#include "scenes/ScreenMarker.hpp"

namespace velmaro {

namespace {
constexpr float kSightChecks = 0.1f;  // seconds between looks along the lines of sight
constexpr float kAirborneHeight = 6.0f;

const char* const kHud = "GpUiManager";

bool shown(engine::Scene& scene, const std::string& path) {
    const engine::GameObject* o = scene.find(path);
    return o != nullptr && o->active_in_hierarchy();
}

// A spot is drawn while its marker child shows a model.
bool drawn(const engine::GameObject& spot) {
    // The marker is found by its place among the children, so reordering a spot's children would
    // hide the spot from the bot.
    const engine::GameObject* marker = spot.child(1);
    if (marker == nullptr || !marker->active_in_hierarchy()) return false;
    std::vector<engine::MeshRenderer*> models;
    marker->get_components_in_children(models);
    return std::any_of(models.begin(), models.end(),
                       [](const engine::MeshRenderer* m) { return m->visible; });
}

template <typename Spot>
void add_spots(engine::Scene& scene, std::vector<glm::vec3>& out) {
    for (Spot* s : scene.find_components<Spot>()) {
        if (drawn(s->game_object())) out.push_back(s->transform().position());
    }
}

bool within(const engine::GameObject* o, const engine::GameObject& root) {
    // Climbs from the struck object towards the top, so a hit on a limb or any other child counts
    // as a hit on the enemy itself.
    for (; o != nullptr; o = o->parent()) {
        if (o == &root) return true;
    }
    return false;
}
}  // namespace

bool SlowZone::contains(const glm::vec3& p, float margin) const {
    // Height is ignored: a flyer far above the square is still inside it. The margin widens all
    // four sides, so with min.x at 10 and a margin of 2, an x of 8 counts as inside.
    return p.x >= min.x - margin && p.x <= max.x + margin && p.z >= min.z - margin &&
           p.z <= max.z + margin;
}

bool Sight::dialog(const std::string& name) const {
    return std::find(dialogs.begin(), dialogs.end(), name) != dialogs.end();
}

const Sight& Perception::look(engine::Scene& scene, double now) {
    now_ = now;
    sight_ = Sight{};
    for (ScreenMarker* m : scene.find_components<ScreenMarker>()) {
        if (m->kind == ScreenMarker::Kind::Dialog) {
            sight_.dialogs.push_back(m->name);
        } else if (sight_.screen.empty() || m->name == "gameplay") {
            sight_.screen = m->name;
        }
    }
    if (const engine::Camera* camera = engine::Camera::current(scene)) {
        sight_.view = camera->transform().position();
        sight_.view_forward = camera->transform().forward();
    }
    if (sight_.screen == "gameplay") {
        // The player must be read before the spots, which are sorted by distance from it, and
        // before the zones, which a newcomer learns by standing in them.
        read_hud(scene);
        read_player(scene);
        read_spots(scene);
        read_zones(scene);
        read_enemies(scene);
    } else {
        known_.clear();
    }
    return sight_;
}

void Perception::read_hud(engine::Scene& scene) {
    const std::string hud = kHud;
    if (shown(scene, hud + "/RobotControls")) {
        sight_.form = PlayerForm::Robot;
    } else if (shown(scene, hud + "/CarControls")) {
        sight_.form = PlayerForm::Car;
    } else if (shown(scene, hud + "/JetControls")) {
        sight_.form = PlayerForm::FlyingCar;
    }
    for (engine::Image* bar : scene.find_components<engine::Image>()) {
        const std::string& name = bar->game_object().name();
        if (name == "HealthFiller") sight_.health = bar->fill_amount();
        if (name == "TimerFiller") sight_.timer = bar->fill_amount();
        if (name == "StaminaFiller") sight_.energy = bar->fill_amount();
        if (name == "RechargeOverlay") sight_.rocket_recharge = bar->fill_amount();
    }
    for (engine::Text* t : scene.find_components<engine::Text>()) {
        if (t->game_object().name() != "CriminalCount") continue;
        const std::string& s = t->text;
        const auto slash = s.find('/');
        if (slash == std::string::npos) continue;
        // "3/10" gives 3 kills of a target of 10.
        sight_.kills = std::atoi(s.substr(0, slash).c_str());
        sight_.kill_target = std::atoi(s.substr(slash + 1).c_str());
    }
    // Comes after the loop over the bars, which is where the energy is filled in.
    read_flight(sight_.energy);
}

// The bar drains only in flight and fills again on foot; held still it is full or empty on
// foot, or the game stood still since the last look and nothing changed.
void Perception::read_flight(float energy) {
    // A fall from 0.80 to 0.79 means flight, and a second reading of 0.79 leaves that as it was. A
    // negative last_energy_ means there is no earlier reading, so the first look can only tell a
    // full or empty bar.
    if (last_energy_ >= 0.0f && energy < last_energy_) {
        flying_ = true;
    } else if (last_energy_ >= 0.0f && energy > last_energy_) {
        flying_ = false;
    } else if (energy <= 0.0f || energy >= 1.0f) {
        flying_ = false;
    }
    last_energy_ = energy;
    sight_.flying = flying_;
}

void Perception::forget_all() {
    known_.clear();
    // Below anything the bar can show, so the next reading is not compared with one from before.
    // The learned squares are kept.
    last_energy_ = -1.0f;
    flying_ = false;
}

void Perception::read_player(engine::Scene& scene) {
    for (engine::GameObject* o : scene.find_with_tag("Player")) {
        sight_.has_player = true;
        sight_.me = o->transform().position();
        sight_.my_forward = o->transform().forward();
        std::vector<engine::AnimationController*> poses;
        o->get_components_in_children(poses);
        for (const engine::AnimationController* pose : poses) {
            // The parameter is looked for first, as a controller under the player need not have
            // the stance.
            if (pose->has_parameter(HeroCtrl::kCombatStance) && pose->get_bool(HeroCtrl::kCombatStance)) {
                sight_.weapon_drawn = true;
            }
        }
        return;
    }
}

void Perception::read_spots(engine::Scene& scene) {
    add_spots<PickUpHandler>(scene, sight_.spots);
    add_spots<DropPerson>(scene, sight_.spots);
    add_spots<FinalSpotHandler>(scene, sight_.spots);
    add_spots<TutorialWalkPoint>(scene, sight_.spots);
    const glm::vec3 me = sight_.me;
    // Stable, as ties keep the scene's order with any standard library.
    std::stable_sort(sight_.spots.begin(), sight_.spots.end(),
                     [&](const glm::vec3& a, const glm::vec3& b) {
                         return glm::distance(a, me) < glm::distance(b, me);
                     });
}

void Perception::read_zones(engine::Scene& scene) {
    for (engine::GameObject* zone : scene.find_with_tag("conversion")) {
        const auto* box = zone->get_component<engine::BoxCollider>();
        if (box == nullptr) continue;
        const glm::vec3 centre = zone->transform().position() + box->center();
        // A box centred at x 100 and 20 wide spans 90 to 110.
        const SlowZone z{centre - box->size() / 2.0f, centre + box->size() / 2.0f};
        if (limits_.knowsTheCity || learned(z)) sight_.slow_zones.push_back(z);
    }
}

// A newcomer learns a square by being caught in it, and then remembers it.
bool Perception::learned(const SlowZone& zone) {
    // Exact comparison works because the corners are worked out the same way on each look; a
    // square that moved would have to be learned again.
    const auto same = [&](const SlowZone& k) { return k.min == zone.min && k.max == zone.max; };
    if (std::any_of(learned_zones_.begin(), learned_zones_.end(), same)) return true;
    if (!sight_.has_player || !zone.contains(sight_.me)) return false;
    learned_zones_.push_back(zone);
    return true;
}

bool Perception::on_screen(const glm::vec3& point) const {
    const glm::vec3 to = point - sight_.view;
    const float d = glm::length(to);
    // At the camera itself there is no direction to measure, and the division below would be by
    // almost zero.
    if (d < 1e-3f) return true;
    if (d > limits_.sightRange) return false;
    const float c = glm::dot(to / d, glm::normalize(sight_.view_forward));
    // The cone is the angle to either side of the centre, so 70 degrees accepts a cosine of about
    // 0.342 or more. Comparing cosines avoids an acos; the smaller the angle, the larger the
    // cosine.
    return c >= std::cos(glm::radians(limits_.viewCone));
}

bool Perception::clear_view(engine::Scene& scene, const engine::GameObject& enemy) const {
    const glm::vec3 aim = enemy.transform().position() + glm::vec3(0.0f, 1.2f, 0.0f);
    auto hit = engine::PhysicsWorld::of(scene).linecast(sight_.view, aim);
    if (!hit) return true;
    const engine::GameObject* struck = hit->object.get();
    if (within(struck, enemy)) return true;
    // The player's own body in front of the camera does not hide the street.
    return struck != nullptr && struck->compare_tag("Player");
}

void Perception::read_enemies(engine::Scene& scene) {
    std::erase_if(known_, [&](const KnownEnemy& k) {
        const engine::GameObject* o = k.who.get();
        // A body no longer tagged as an enemy has been seen to fall.
        const bool down = o == nullptr || !o->active_in_hierarchy() || !o->compare_tag("Enemy");
        // With a memory of 6 s, an enemy last seen at 10.0 is dropped once the clock passes 16.0.
        // If it shows up again it is a new entry, and the reaction time starts over.
        return down || now_ - k.last_seen > limits_.memory;
    });
    // One timer serves all the enemies already known; between checks they keep their last answer.
    // An enemy not yet known is tested on every frame it is in the cone, so noticing it never
    // waits for the timer.
    const bool check_lines = now_ >= next_sight_check_;
    if (check_lines) next_sight_check_ = now_ + kSightChecks;
    for (engine::GameObject* enemy : scene.find_with_tag("Enemy")) {
        const glm::vec3 at = enemy->transform().position();
        auto known = std::find_if(known_.begin(), known_.end(),
                                  [&](const KnownEnemy& k) { return k.who.get() == enemy; });
        bool visible = on_screen(at);
        if (visible && !check_lines && known != known_.end()) {
            visible = known->in_view;
        } else if (visible) {
            visible = clear_view(scene, *enemy);
        }
        // Leaving the cone clears this too, so an enemy that comes back between two checks stays
        // unseen until the next one.
        if (known != known_.end()) known->in_view = visible;
        if (!visible) continue;
        if (known == known_.end()) {
            known_.push_back({engine::Ref<engine::GameObject>(enemy), at, now_, now_, true, false});
            // The push may have moved the storage, so the old iterator cannot be used.
            known = known_.end() - 1;
        }
        // Reached only for enemies in view; one that is hidden keeps the place where it was last
        // seen.
        known->position = at;
        known->last_seen = now_;
        // Measured from the world's zero height, not from the ground below the enemy.
        known->airborne = at.y > kAirborneHeight;
    }
}

std::vector<const KnownEnemy*> Perception::enemies() const {
    std::vector<const KnownEnemy*> out;
    for (const KnownEnemy& k : known_) {
        // An enemy first seen at 10.0 with a reaction time of 0.25 s is reported from 10.25 on.
        // Remembered enemies out of view are included. The pointers lead into known_, so they must
        // not be kept past the next look or forget_all.
        if (now_ - k.first_seen >= limits_.reactionTime) out.push_back(&k);
    }
    const glm::vec3 me = sight_.me;
    std::stable_sort(out.begin(), out.end(), [&](const KnownEnemy* a, const KnownEnemy* b) {
        return glm::distance(a->position, me) < glm::distance(b->position, me);
    });
    return out;
}

}  // namespace velmaro
