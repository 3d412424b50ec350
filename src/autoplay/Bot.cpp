#include "autoplay/Bot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/Time.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "platform/Services.hpp"

namespace velmaro {

namespace {
// The HUD's and the menus' controls, by their bindings.
const std::string kOk = "ObjectiveDialogueHandler.OkButtonClicked";
const std::string kTutorialClose = "TutorialOverlay.Close";
const std::string kNext = "LevelEndHandler.NextClicked";
const std::string kRestart = "LevelEndHandler.RestartClicked";
const std::string kHome = "LevelEndHandler.HomeClicked";
const std::string kRevive = "LevelEndHandler.WatchVideoClicked";
const std::string kResume = "PauseHandler.ResumeClicked";
const std::string kFire = "GpUiManager.fireButtonPressed";
const std::string kRocket = "GpUiManager.rocketFireButtonPressed";
const std::string kEquip = "GpUiManager.equipWeaponButtonPressed";
const std::string kFly = "GpUiManager.flyButtonPressed";
const std::string kPickUp = "GpUiManager.pickUpButtonPressed";
const std::string kToRobot = "GpUiManager.SwitchRobotModePressed";
const std::string kToFlyingCar = "GpUiManager.FlyingCarPressed";
const std::string kBoost = "GpUiManager.JetBoostPressed";
const std::string kLand = "GpUiManager.GroundCarActivePressed";

constexpr float kGunRange = 75.0f;      // metres the minigun reaches, as a player learns
constexpr float kRocketRange = 110.0f;
constexpr float kRocketCone = 12.0f;    // degrees off the target still worth a rocket
constexpr float kReplanAfter = 1.0f;    // seconds a ground route is followed before a new look
constexpr float kWalkOverGround = 35.0f;  // a spot nearer than this is walked to
constexpr float kLandAt = 2.5f;
constexpr float kStuckAfter = 2.5f;
constexpr float kReverseFor = 1.5f;    // seconds a wedged car backs away
constexpr float kGiveUpAfter = 6.0f;   // seconds without getting closer before a search goal is dropped
constexpr float kSweepRate = 90.0f;     // degrees a second the view pans while looking round

glm::vec3 flat(glm::vec3 v) {
    v.y = 0.0f;
    return v;
}
float flat_distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(flat(b - a)); }
float yaw_of(const glm::vec3& d) { return glm::degrees(std::atan2(d.x, d.z)); }
float pitch_of(const glm::vec3& d) {
    return glm::degrees(std::atan2(d.y, std::max(1e-4f, glm::length(flat(d)))));
}
float wrap(float degrees) { return std::remainder(degrees, 360.0f); }
// Whether the segment crosses the rectangle on the ground plane (slab test).
bool crosses(const glm::vec3& a, const glm::vec3& b, const SlowZone& z) {
    float t0 = 0.0f;
    float t1 = 1.0f;
    const float from[2] = {a.x, a.z};
    const float d[2] = {b.x - a.x, b.z - a.z};
    const float lo[2] = {z.min.x, z.min.z};
    const float hi[2] = {z.max.x, z.max.z};
    for (int i = 0; i < 2; ++i) {
        if (std::abs(d[i]) < 1e-6f) {
            if (from[i] < lo[i] || from[i] > hi[i]) return false;
            continue;
        }
        float ta = (lo[i] - from[i]) / d[i];
        float tb = (hi[i] - from[i]) / d[i];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

// The point of the zone's edge, pushed out by `margin`, nearest to `p`.
glm::vec3 edge_near(const SlowZone& z, const glm::vec3& p, float margin) {
    const float out[4] = {p.x - (z.min.x - margin), (z.max.x + margin) - p.x, p.z - (z.min.z - margin),
                          (z.max.z + margin) - p.z};
    const int side = static_cast<int>(std::min_element(out, out + 4) - out);
    glm::vec3 e = p;
    if (side == 0) e.x = z.min.x - margin;
    if (side == 1) e.x = z.max.x + margin;
    if (side == 2) e.z = z.min.z - margin;
    if (side == 3) e.z = z.max.z + margin;
    return e;
}
}  // namespace

const char* LevelOutcome::text(Result r) {
    switch (r) {
        case Result::Won:
            return "won";
        case Result::Failed:
            return "failed";
        case Result::TimedOut:
            return "timed-out";
        case Result::Playing:
            break;
    }
    return "playing";
}

Bot::Bot(const HumanLimits& limits, std::shared_ptr<const engine::NavMesh> ground, std::uint64_t seed)
    : limits_(limits), eyes_(limits), hands_(limits), ground_(std::move(ground)), random_(seed) {}

std::vector<LevelOutcome> Bot::take_outcomes() { return std::exchange(done_, {}); }

// ---- seeing and reacting --------------------------------------------------------------------

// True once `what` has been on screen for a reaction time; a thing gone is forgotten.
bool Bot::react(const std::string& what) {
    for (auto& [name, at] : noticed_) {
        if (name == what) return now_ - at >= limits_.reactionTime;
    }
    noticed_.emplace_back(what, now_);
    return limits_.reactionTime <= 0.0f;
}

void Bot::step(engine::Scene& scene, float dt) {
    now_ += dt;
    dt_ = dt;
    const Sight& s = eyes_.look(scene, now_);
    // Forget what has left the screen, so its next showing is noticed afresh.
    std::vector<std::string> present = s.dialogs;
    present.push_back("screen " + s.screen);
    std::erase_if(noticed_, [&](const auto& n) {
        return n.first.rfind("screen ", 0) == 0 || n.first.rfind("dialog ", 0) == 0
                   ? std::find(present.begin(), present.end(),
                               n.first.rfind("dialog ", 0) == 0 ? n.first.substr(7) : n.first) ==
                         present.end()
                   : false;
    });

    auto& ads = platform::Services::simulated_ads();
    if (ads.showing()) {
        // A video on show is watched to its end; an interstitial closed once it can be.
        hands_.let_go(&scene);
        if (react("ad on show")) {
            if (ads.finish()) {
                if (watching_video_) ++current_.revives;
            } else {
                ads.close();
            }
            watching_video_ = false;
        }
        return;
    }
    std::erase_if(noticed_, [](const auto& n) { return n.first == "ad on show"; });
    if (watching_video_ && now_ - revive_asked_at_ > 1.0f) {
        // No video came: the offer is gone and the time is up, so the level is lost.
        watching_video_ = false;
        finish_level(LevelOutcome::Result::Failed);
        if (after_ != AfterLevel::Stop) hands_.click(scene, "GpUiManager.ShowPauseDialogue");
    }

    if (s.screen != "gameplay") {
        if (in_level_) hands_.let_go(&scene);
        in_level_ = false;
        menus(scene);
        return;
    }
    if (!in_level_) {
        in_level_ = true;
        level_time_ = 0.0;
        current_ = LevelOutcome{};
        current_.level = level_;
        route_.clear();
        lookouts_.clear();
        lookout_ = 0;
        last_form_ = PlayerForm::None;
        last_health_ = 1.0f;
        hurt_at_ = -10.0f;
        fight_area_.reset();
        eyes_.forget_all();
    }
    level_time_ += dt;
    if (std::getenv("VELMARO_BOT_TRACE") != nullptr && std::fmod(level_time_, 5.0f) < dt) {
        std::fprintf(stderr, "scale %g t %.0f form %d me (%.0f %.0f %.0f) spots %zu dialogs %zu health %.2f timer %.2f\n",
                     static_cast<double>(engine::Time::time_scale()), level_time_, static_cast<int>(s.form), s.me.x, s.me.y, s.me.z, s.spots.size(),
                     s.dialogs.size(), s.health, s.timer);
        for (const auto& d : s.dialogs) std::fprintf(stderr, "  dialog %s\n", d.c_str());
        for (const auto& p : s.spots) std::fprintf(stderr, "  spot (%.0f %.0f %.0f)\n", p.x, p.y, p.z);
    }
    if (!s.dialogs.empty()) {
        hands_.let_go(&scene);
        dialogs(scene);
        return;
    }
    play(scene, dt);
}

// ---- menus and dialogs ------------------------------------------------------------------------

void Bot::menus(engine::Scene& scene) {
    const Sight& s = eyes_.sight();
    if (std::getenv("VELMARO_BOT_TRACE") != nullptr && std::fmod(now_, 2.0f) < dt_) {
        std::fprintf(stderr, "menu t %.0f screen %s dialogs %zu\n", now_, s.screen.c_str(), s.dialogs.size());
        for (const auto& d : s.dialogs) std::fprintf(stderr, "  dialog %s\n", d.c_str());
    }
    for (const std::string& d : s.dialogs) {
        if (!react("dialog " + d)) return;
    }
    // First run: consent, the welcome bonus, a daily reward; a rating request is put off.
    for (const char* answer : {"Consent.ConsentAccepted", "welcomebonus.Onclaim",
                               "DailyAwardHandler.ClaimAwardClicked", "RateUsHandler.NotNowClicked"}) {
        if (hands_.click(scene, answer)) return;
    }
    if (!react("screen " + s.screen)) return;
    if (!s.dialogs.empty() && s.screen != "robot-selection") return;
    if (s.screen == "main-menu") {
        if (next_card_) hands_.click(scene, "MainMenuHandler.PlayButtonClicked");
    } else if (s.screen == "level-selection" && next_card_) {
        const std::string card = std::to_string(*next_card_);
        if (hands_.click(scene, "LevelSelectionScript.LevelCardClicked", card)) {
            level_ = *next_card_;
        } else if (*next_card_ > 11 && hands_.can_press(scene, "LevelSelectionScript.ContractsButtonDown")) {
            hands_.hold(scene, "LevelSelectionScript.ContractsButtonDown", "", true);
            hands_.hold(scene, "LevelSelectionScript.ContractsButtonDown", "", false);
        }
    } else if (s.screen == "robot-selection") {
        // The first visit walks through a pretend purchase before Select can be pressed.
        for (auto [binding, arg] : {std::pair{"RobotSelectionHandler.SelectClicked", ""},
                                    std::pair{"RobotSelectionHandler.YesClicked", ""},
                                    std::pair{"RobotSelectionHandler.OkButtonClicked", "false"},
                                    std::pair{"RobotSelectionHandler.OkButtonClicked", "true"},
                                    std::pair{"RobotSelectionHandler.BuyClicked", ""}}) {
            if (hands_.click(scene, binding, arg)) {
                noticed_.clear();
                return;
            }
        }
    }
}

void Bot::finish_level(LevelOutcome::Result result) {
    if (current_.result != LevelOutcome::Result::Playing) return;
    const Sight& s = eyes_.sight();
    current_.result = result;
    current_.seconds = static_cast<float>(level_time_);
    current_.kills = s.kills;
    current_.health = s.health;
    done_.push_back(current_);
    // On a journey the next card is the next level; a failed one is played again.
    if (after_ == AfterLevel::Next && result == LevelOutcome::Result::Won) {
        next_card_ = level_ + 1 < kLevels ? std::optional<int>(level_ + 1) : std::nullopt;
    }
}

void Bot::dialogs(engine::Scene& scene) {
    const Sight& s = eyes_.sight();
    if (s.dialog("level-complete")) finish_level(LevelOutcome::Result::Won);
    // The revive offer sits over the failure until it is taken or runs out.
    if (s.dialog("level-failed") && !s.dialog("revive")) finish_level(LevelOutcome::Result::Failed);
    for (const std::string& d : s.dialogs) {
        if (!react("dialog " + d)) return;
    }
    if (s.dialog("revive")) {
        // One press: with no video to show the offer runs out by itself.
        if (!revive_pending_ && hands_.click(scene, kRevive)) {
            watching_video_ = true;
            revive_pending_ = true;
            revive_asked_at_ = now_;
        }
        return;
    }
    revive_pending_ = false;
    if (s.dialog("level-complete") || s.dialog("level-failed")) {
        const bool won = s.dialog("level-complete");
        switch (after_) {
            case AfterLevel::Stop:
                return;
            case AfterLevel::Next:
                if (won ? hands_.click(scene, kNext) : hands_.click(scene, kRestart)) in_level_ = false;
                return;
            case AfterLevel::Restart:
                if (hands_.click(scene, kRestart)) in_level_ = false;
                return;
            case AfterLevel::Home:
                if (hands_.click(scene, kHome)) in_level_ = false;
                return;
        }
    }
    if (hands_.click(scene, kOk) || hands_.click(scene, kTutorialClose)) return;
    // A level already lost is left from the pause dialog; any other pause is resumed.
    if (s.dialog("pause") && current_.result != LevelOutcome::Result::Playing) {
        const char* leave = after_ == AfterLevel::Home ? "PauseHandler.HomeClicked" : "PauseHandler.RestartClicked";
        if (hands_.click(scene, leave)) in_level_ = false;
        return;
    }
    hands_.click(scene, kResume);
}

// ---- playing ------------------------------------------------------------------------------

void Bot::play(engine::Scene& scene, float dt) {
    const Sight& s = eyes_.sight();
    fly_cooldown_ = std::max(0.0f, fly_cooldown_ - dt);
    if (s.form != last_form_) {
        route_.clear();
        last_form_ = s.form;
        hands_.let_go(&scene);
    }
    if (!s.has_player) return;
    // Each landing is a fresh look at the energy bar.
    if (!s.flying)
        std::erase_if(noticed_, [](const auto& n) { return n.first == "land from flight"; });
    if (hands_.can_press(scene, kTutorialClose) && react("tutorial")) {
        hands_.click(scene, kTutorialClose);
        return;
    }
    const std::vector<const KnownEnemy*> enemies = eyes_.enemies();
    const KnownEnemy* target = enemies.empty() ? nullptr : enemies.front();
    if (target != nullptr) fight_area_ = target->position;
    // Hit by someone out of sight: look round for them, as fast as the hands allow.
    if (s.health < last_health_ - 0.001f) hurt_at_ = now_;
    last_health_ = s.health;
    const bool hurt_unseen = target == nullptr && now_ - hurt_at_ < 2.0f;
    switch (s.form) {
        case PlayerForm::Robot: {
            const bool armed = hands_.can_press(scene, kFire, "true");
            // With someone to carry, only enemies close by are worth the time.
            const bool rescuing = !s.spots.empty() || hands_.can_press(scene, kPickUp);
            // Badly hurt, the rescue is run past them.
            const float reach = s.health < limits_.retreatHealth ? limits_.keepAway : limits_.fightRange;
            const bool close = target != nullptr && glm::distance(target->position, s.me) < reach;
            if (armed && target != nullptr && (!rescuing || close)) {
                fight_on_foot(scene, target, dt);
            } else if (rescuing) {
                hands_.hold(scene, kFire, "true", false);
                rescue(scene, dt);
            } else if (armed && hurt_unseen) {
                hands_.hold(scene, kFire, "true", false);
                hands_.stick(0.0f, -0.5f);
                face_view(limits_.turnRate * dt, 0.0f, dt);
            } else if (armed) {
                hands_.hold(scene, kFire, "true", false);
                explore(scene, dt);
            } else {
                hands_.stick(0.0f, 0.0f);
                face_view(kSweepRate * dt, 0.0f, dt);
            }
            break;
        }
        case PlayerForm::Car: {
            // The robot levels are fought on foot; the vehicle levels are flown, bar the last
            // few metres to a spot on the ground.
            if (hands_.click(scene, kToRobot)) break;
            const SlowZone* z = zone_at(s.me, 8.0f);
            const bool spot_on_ground =
                !s.spots.empty() && std::abs(s.spots.front().y - s.me.y) < 2.0f;
            // A spot on the ground of the square the car came down by is driven to: a flight
            // there would only be brought down at the same square again.
            if (spot_on_ground && (flat_distance(s.me, s.spots.front()) < 30.0f ||
                                   (z != nullptr && z->contains(s.spots.front())))) {
                drive_car(scene, s.spots.front());
            } else if (z != nullptr) {
                // Out of the square on the wheels, on the side the spot lies.
                const glm::vec3 goal = s.spots.empty() ? s.me : s.spots.front();
                drive_car(scene, edge_near(*z, goal.y > 2.0f || !z->contains(goal) ? goal : s.me, 10.0f));
            } else if (react("take off")) {
                hands_.click(scene, kToFlyingCar);
            }
            break;
        }
        case PlayerForm::FlyingCar: {
            const KnownEnemy* plane = nullptr;
            for (const KnownEnemy* e : enemies) {
                if (e->airborne) {
                    plane = e;
                    break;
                }
            }
            std::optional<glm::vec3> goal;
            if (!s.spots.empty()) goal = s.spots.front();
            fly_car(scene, plane, goal, dt);
            break;
        }
        case PlayerForm::None:
            break;
    }
}

float Bot::aim_offset(float metres) {
    aim_error_for_ -= dt_;
    if (aim_error_for_ <= 0.0f) {
        aim_error_ = random_.normal();
        aim_error_for_ = limits_.aimWobble;
    }
    return aim_error_ * limits_.aim_error_at(metres);
}

void Bot::face_view(float yaw_degrees, float pitch_degrees, float dt) {
    const Sight& s = eyes_.sight();
    const float yaw_now = yaw_of(s.view_forward);
    const float observed = wrap(yaw_now - last_view_yaw_);
    last_view_yaw_ = yaw_now;
    hands_.turn_view(yaw_degrees, pitch_degrees, observed, dt);
}

void Bot::aim_view_at(const glm::vec3& point, float dt, bool with_error) {
    const Sight& s = eyes_.sight();
    const glm::vec3 from_me = point - s.me;
    const float metres = glm::length(from_me);
    const float error = with_error ? aim_offset(metres) : 0.0f;
    aim_error_now_ = error;
    const float yaw = wrap(yaw_of(from_me) + error - yaw_of(s.view_forward));
    const glm::vec3 from_view = point - s.view;
    const float pitch = pitch_of(from_view) - pitch_of(s.view_forward);
    face_view(yaw, pitch, dt);
}

glm::vec3 Bot::next_bend(const glm::vec3& goal) {
    const Sight& s = eyes_.sight();
    route_age_ += dt_;
    if (route_.empty() || route_age_ > kReplanAfter || flat_distance(goal, route_goal_) > 3.0f) {
        route_ = ground_ ? ground_->route(s.me, goal) : std::vector<glm::vec3>{};
        route_goal_ = goal;
        route_age_ = 0.0f;
    }
    while (!route_.empty() && flat_distance(s.me, route_.front()) < 1.5f) route_.erase(route_.begin());
    return route_.empty() ? goal : route_.front();
}

// Runs toward `goal` along the mesh, the stick turned into the view's frame.
void Bot::walk_to(const glm::vec3& goal) {
    const Sight& s = eyes_.sight();
    const glm::vec3 bend = next_bend(goal);
    glm::vec3 d = flat(bend - s.me);
    if (glm::length(d) < 0.3f) {
        hands_.stick(0.0f, 0.0f);
        return;
    }
    d = glm::normalize(d);
    glm::vec3 forward = flat(s.view_forward);
    if (glm::length(forward) < 1e-3f) forward = glm::vec3(0, 0, 1);
    forward = glm::normalize(forward);
    const glm::vec3 right(forward.z, 0.0f, -forward.x);
    float h = glm::dot(d, right);
    float v = glm::dot(d, forward);
    const float most = std::max(std::abs(h), std::abs(v));
    hands_.stick(h / most, v / most);

    // Caught on something: a hop into the air clears most kerbs and cars.
    if (glm::distance(s.me, stuck_at_) > 1.0f) {
        stuck_at_ = s.me;
        stuck_for_ = 0.0f;
    } else if ((stuck_for_ += dt_) > kStuckAfter) {
        route_.clear();
        stuck_for_ = 0.0f;
    }
}

const SlowZone* Bot::zone_at(const glm::vec3& p, float margin) const {
    for (const SlowZone& z : eyes_.sight().slow_zones) {
        if (z.contains(p, margin)) return &z;
    }
    return nullptr;
}

// Shortest way over the corners of the slow zones (a small visibility graph).
glm::vec3 Bot::flight_waypoint(const glm::vec3& goal) const {
    const Sight& s = eyes_.sight();
    const std::vector<SlowZone>& zones = s.slow_zones;
    constexpr float kMargin = 20.0f;
    std::vector<glm::vec3> nodes{s.me, goal};
    for (const SlowZone& z : zones) {
        for (float x : {z.min.x - kMargin, z.max.x + kMargin}) {
            for (float zz : {z.min.z - kMargin, z.max.z + kMargin}) nodes.emplace_back(x, goal.y, zz);
        }
    }
    auto clear = [&](const glm::vec3& a, const glm::vec3& b) {
        for (const SlowZone& z : zones) {
            if (crosses(a, b, z)) return false;
        }
        return true;
    };
    const std::size_t n = nodes.size();
    std::vector<float> best(n, 1e30f);
    std::vector<std::size_t> from(n, n);
    std::vector<bool> done(n, false);
    best[0] = 0.0f;
    for (std::size_t round = 0; round < n; ++round) {
        std::size_t u = n;
        for (std::size_t i = 0; i < n; ++i) {
            if (!done[i] && (u == n || best[i] < best[u])) u = i;
        }
        if (u == n || best[u] >= 1e30f) break;
        done[u] = true;
        if (u == 1) break;
        for (std::size_t v = 0; v < n; ++v) {
            if (done[v] || !clear(nodes[u], nodes[v])) continue;
            const float d = best[u] + flat_distance(nodes[u], nodes[v]);
            if (d < best[v]) {
                best[v] = d;
                from[v] = u;
            }
        }
    }
    if (from[1] == n) return goal;  // no way round: straight on
    std::size_t step = 1;
    while (from[step] != 0) step = from[step];
    return nodes[step];
}

void Bot::fight_on_foot(engine::Scene& scene, const KnownEnemy* target, float dt) {
    const Sight& s = eyes_.sight();
    // The minigun fires level from the robot's hands and a flight holsters it: met in the
    // air, a fight is fought from the ground.
    if (s.flying) land(scene);
    // The gun up first: only drawn does the robot face the view it aims with, and a flight
    // puts it away. Pressed again only once the last press has had time to show.
    if (!s.weapon_drawn && now_ - equip_pressed_at_ > limits_.reactionTime && hands_.click(scene, kEquip)) {
        equip_pressed_at_ = now_;
    }
    const glm::vec3 aim = target->position + glm::vec3(0.0f, target->airborne ? 0.0f : 1.2f, 0.0f);
    aim_view_at(aim, dt, true);

    const float metres = glm::distance(s.me, target->position);
    // The bot believes its aim: it fires when the view is where it means to aim, error and all.
    const float off = std::abs(wrap(yaw_of(target->position - s.me) + aim_error_now_ - yaw_of(s.view_forward)));
    const bool on_target = target->in_view && off < std::max(4.0f, glm::degrees(std::atan(2.0f / metres)));

    // The trigger in bursts while the target is in the sights.
    if (burst_left_ > 0.0f) {
        burst_left_ -= dt;
        if (burst_left_ <= 0.0f) pause_left_ = limits_.burstPause;
    } else if (pause_left_ > 0.0f) {
        pause_left_ -= dt;
    } else if (on_target && metres < kGunRange) {
        burst_left_ = limits_.burst;
    }
    hands_.hold(scene, kFire, "true", burst_left_ > 0.0f && metres < kGunRange);

    if (off < kRocketCone && metres < kRocketRange && s.rocket_recharge <= 0.01f && target->in_view &&
        hands_.click(scene, kRocket)) {
        ++current_.rockets;
    }

    // Close in, hold the distance, back off when hurt.
    const glm::vec3 away = s.me + glm::normalize(flat(s.me - target->position) + glm::vec3(1e-3f, 0, 0)) * 10.0f;
    // Hurt, it backs out of the enemies' short range and fights on from further off.
    const bool hurt = s.health < limits_.retreatHealth && metres < limits_.fightRange;
    if (hurt || metres < limits_.keepAway) {
        walk_to(away);
    } else if (metres > limits_.fightRange || !target->in_view) {
        walk_to(target->position);
    } else {
        strafe_for_ -= dt;
        if (strafe_for_ <= 0.0f) {
            strafe_ = random_.range(0, 2) != 0 ? 1.0f : -1.0f;
            strafe_for_ = random_.range(1.0f, 2.5f);
        }
        hands_.stick(strafe_ * 0.5f, 0.0f);
    }
}

void Bot::explore(engine::Scene& scene, float dt) {
    (void)scene;
    const Sight& s = eyes_.sight();
    if (lookouts_.empty()) {
        // The street corners of the city, nearest first: the way a player searches outwards.
        const float block = 60.0f;
        for (float x = -300.0f; x <= 300.0f; x += block) {
            for (float z = -300.0f; z <= 300.0f; z += block) lookouts_.emplace_back(x, 0.0f, z);
        }
        const glm::vec3 from = s.me;
        std::sort(lookouts_.begin(), lookouts_.end(), [&](const glm::vec3& a, const glm::vec3& b) {
            return flat_distance(a, from) < flat_distance(b, from);
        });
        lookout_ = 0;
    }
    // Back to where the last fight was before searching further afield.
    if (fight_area_) {
        if (flat_distance(s.me, *fight_area_) < 6.0f || !closing_in(*fight_area_)) {
            fight_area_.reset();
        } else {
            face_view(kSweepRate * dt, -pitch_of(s.view_forward) * 0.5f, dt);
            walk_to(*fight_area_);
            return;
        }
    }
    while (lookout_ < lookouts_.size() && flat_distance(s.me, lookouts_[lookout_]) < 6.0f) ++lookout_;
    if (lookout_ >= lookouts_.size()) lookout_ = 0;
    // A corner inside a block (or past what the mesh joins up) is passed over.
    if (!closing_in(lookouts_[lookout_])) lookout_ = (lookout_ + 1) % lookouts_.size();
    face_view(kSweepRate * dt, -pitch_of(s.view_forward) * 0.5f, dt);
    walk_to(lookouts_[lookout_]);
}

// False once the robot has gone kGiveUpAfter seconds without coming a metre nearer `goal`.
bool Bot::closing_in(const glm::vec3& goal) {
    const float left = flat_distance(eyes_.sight().me, goal);
    if (flat_distance(goal, search_goal_) > 1.0f || left < search_best_ - 1.0f) {
        search_goal_ = goal;
        search_best_ = left;
        search_progress_at_ = now_;
        return true;
    }
    if (now_ - search_progress_at_ <= kGiveUpAfter) return true;
    search_progress_at_ = now_;
    return false;
}

void Bot::rescue(engine::Scene& scene, float dt) {
    const Sight& s = eyes_.sight();
    if (hands_.can_press(scene, kPickUp)) {
        hands_.stick(0.0f, 0.0f);
        // The person is taken on foot: a flight that ends over the spot comes down first.
        if (s.flying) {
            land(scene);
        } else if (react("pick up")) {
            hands_.click(scene, kPickUp);
        }
        return;
    }
    std::erase_if(noticed_, [](const auto& n) { return n.first == "pick up"; });
    if (s.spots.empty()) {
        hands_.stick(0.0f, 0.0f);
        return;
    }
    const glm::vec3 goal = s.spots.front();
    const float across = flat_distance(s.me, goal);
    const float up = goal.y - s.me.y;
    if (across < kWalkOverGround && std::abs(up) < 2.0f && s.me.y < goal.y + 1.5f) {
        aim_view_at(goal, dt, false);
        walk_to(goal);
        return;
    }
    fly_robot_to(scene, goal, dt);
}

// Up over the roofs, across, and down onto the spot.
void Bot::fly_robot_to(engine::Scene& scene, const glm::vec3& goal, float dt) {
    const Sight& s = eyes_.sight();
    const float across = flat_distance(s.me, goal);
    const float above = s.me.y - goal.y;
    // How high over whatever is below: the ground, a roof.
    auto below = engine::PhysicsWorld::of(scene).linecast(s.me + glm::vec3(0, 0.5f, 0),
                                                          s.me - glm::vec3(0, 60.0f, 0));
    const float clearance = below ? s.me.y - below->point.y : 60.0f;
    const bool flying = clearance > 0.8f;
    if (!flying) {
        hands_.stick(0.0f, 0.0f);
        if (across < kLandAt && std::abs(above) < kLandAt) return;
        if (fly_cooldown_ <= 0.0f && hands_.click(scene, kFly)) fly_cooldown_ = 2.0f;
        return;
    }
    if (across < kLandAt && above < kLandAt) {
        hands_.stick(0.0f, 0.0f);
        if (fly_cooldown_ <= 0.0f && hands_.click(scene, kFly)) fly_cooldown_ = 2.0f;
        return;
    }
    // Climb while a building stands in the way ahead, else head for the spot and drop down
    // onto it at the end.
    const glm::vec3 ahead = glm::normalize(flat(goal - s.me) + glm::vec3(1e-4f, 0, 0));
    const float look = std::min(across, 40.0f);
    const bool blocked =
        engine::PhysicsWorld::of(scene).linecast(s.me + glm::vec3(0, 1, 0), s.me + glm::vec3(0, 1, 0) + ahead * look)
            .has_value() ||
        engine::PhysicsWorld::of(scene)
            .linecast(s.me - glm::vec3(0, 2, 0), s.me - glm::vec3(0, 2, 0) + ahead * look)
            .has_value();
    glm::vec3 want = ahead;
    if (blocked) {
        want.y = 1.5f;
    } else if (across < 25.0f) {
        want.y = -above / std::max(across, 1.0f);
    } else {
        want.y = std::clamp((goal.y + 12.0f - s.me.y) / 20.0f, -0.6f, 0.6f);
    }
    want = glm::normalize(want);
    const float yaw = wrap(yaw_of(want) - yaw_of(s.view_forward));
    const float pitch = pitch_of(want) - pitch_of(s.view_forward);
    face_view(yaw, pitch, dt);
    hands_.stick(0.0f, std::abs(yaw) < 30.0f ? 1.0f : 0.3f);
}

// The fly control pressed in flight ends it; pressed again only once the last press has had
// time to show.
void Bot::land(engine::Scene& scene) {
    if (fly_cooldown_ <= 0.0f && react("land from flight") && hands_.click(scene, kFly)) {
        fly_cooldown_ = 2.0f;
    }
}

void Bot::drive_car(engine::Scene& scene, const glm::vec3& goal) {
    (void)scene;
    const Sight& s = eyes_.sight();
    const glm::vec3 bend = next_bend(goal);
    const float turn = wrap(yaw_of(bend - s.me) - yaw_of(s.my_forward));
    const float across = flat_distance(s.me, goal);
    const float steer = std::clamp(turn / 30.0f, -1.0f, 1.0f);
    const float pedal = across < 8.0f ? 0.0f : (std::abs(turn) > 60.0f ? 0.4f : 1.0f);
    // Wedged against something (a wreck, a wall): back away from it, wheels the other way.
    if (reverse_for_ > 0.0f) {
        reverse_for_ -= dt_;
        hands_.stick(-steer, -1.0f);
        return;
    }
    if (pedal <= 0.0f || glm::distance(s.me, stuck_at_) > 1.0f) {
        stuck_at_ = s.me;
        stuck_for_ = 0.0f;
    } else if ((stuck_for_ += dt_) > kStuckAfter) {
        stuck_for_ = 0.0f;
        reverse_for_ = kReverseFor;
    }
    hands_.stick(steer, pedal);
}

void Bot::fly_car(engine::Scene& scene, const KnownEnemy* target, const std::optional<glm::vec3>& goal, float dt) {
    (void)dt;
    const Sight& s = eyes_.sight();
    glm::vec3 point;
    if (target != nullptr) {
        point = target->position;
    } else if (goal) {
        point = *goal;
        if (const SlowZone* z = zone_at(point, 0.0f); z != nullptr && point.y < 2.0f) {
            // A spot on a square: down at its edge, the rest on the wheels.
            point = edge_near(*z, point, 6.0f);
        }
        // Flown into a square the car slows to a crawl: down and drive out.
        if (flat_distance(s.me, *goal) > 6.0f && zone_at(s.me, 6.0f) != nullptr) {
            hands_.plane(0.0f, 0.0f);
            if (react("land")) hands_.click(scene, kLand);
            return;
        }
        point = flight_waypoint(point);
        if (flat_distance(point, *goal) > 1.0f) point.y = std::max(point.y, 45.0f);
    } else {
        // Nothing seen yet: circle wide over the city to look for them.
        const double turn = now_ * 0.2;
        const glm::vec3 round(static_cast<float>(std::sin(turn)), 0.0f,
                              static_cast<float>(std::cos(turn)));
        point = s.me + round * 150.0f;
        point.y = 60.0f;
    }
    const glm::vec3 to = point - s.me;
    const float across = flat_distance(s.me, point);
    const float turn = wrap(yaw_of(to) - yaw_of(s.my_forward));
    // Height: the target's own, or over the roofs and down onto the spot at the end.
    float height = point.y;
    if (target == nullptr) height = across > 45.0f ? std::max(point.y + 25.0f, 45.0f) : point.y + 1.0f;
    const glm::vec3 ahead = glm::normalize(flat(to) + glm::vec3(1e-4f, 0, 0));
    const bool blocked = engine::PhysicsWorld::of(scene)
                             .linecast(s.me + glm::vec3(0, 1, 0), s.me + glm::vec3(0, 1, 0) + ahead * std::min(across, 45.0f))
                             .has_value();
    float pitch = blocked ? 30.0f : std::clamp((height - s.me.y) * 1.5f, -30.0f, 30.0f);
    float v = pitch / 30.0f;
    // The stick held a touch forward keeps the car moving level.
    if (std::abs(v) < 0.05f) v = 0.05f;
    const bool arriving = goal && target == nullptr && flat_distance(point, *goal) < 20.0f;
    if (arriving && across < 4.0f) v = 0.0f;
    hands_.plane(std::clamp(turn / 25.0f, -1.0f, 1.0f), v);
    if (arriving && across < 6.0f) {
        if (react("land")) hands_.click(scene, kLand);
    }
    // The flying car's guns fire by themselves at what is ahead of them.
    (void)kBoost;
}

}  // namespace velmaro
