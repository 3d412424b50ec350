/*
 * Holds the table of particle looks and finds one by a loosely written name. Small builder
 * functions fill in the layers, starting from shared spark and smoke presets or from the
 * ParticleLayer defaults and overriding what differs. effects() gathers the results into a map by
 * name on first use, and aliases() maps further spellings to those names. get() tries the effect
 * names first, then the aliases, and falls back to the puff, so a caller gets a drawable effect
 * for an unknown kind too.
 */
#include "desktop/effects/ParticleEffect.hpp"

#include <map>

#include "desktop/render/ModelLibrary.hpp"

namespace velmaro::desktop {

namespace {

using glm::vec3;
using glm::vec4;

const vec3 kGravity{0.0f, -9.81f, 0.0f};

// Base for hot fragments that fall and fade. It leaves emission, lifetime and direction at the
// layer defaults, so a caller that wants bursts only must also set rate_scale to 0.
ParticleLayer spark_layer() {
    ParticleLayer l;
    l.spread_degrees = 55.0f;
    l.speed_min = 3.0f;
    l.speed_max = 9.0f;
    l.gravity = kGravity;
    l.size_start = 0.07f;
    l.size_end = 0.03f;
    l.color_start = {1.0f, 0.85f, 0.4f, 1.0f};
    l.color_end = {1.0f, 0.35f, 0.05f, 0.0f};
    l.additive = true;
    l.stretch = 0.04f;
    return l;
}

// Base for soft clouds that rise slowly from a small sphere. The end colour repeats the start
// colour with alpha 0, so a cloud fades without changing hue; a caller that wants a hue shift must
// set color_end afterwards.
ParticleLayer smoke_layer(vec4 colour, float size_start, float size_end) {
    ParticleLayer l;
    l.shape = EmitShape::sphere;
    l.extent = {0.3f, 0.0f, 0.0f};
    l.direction = {0.0f, 1.0f, 0.0f};
    l.spread_degrees = 30.0f;
    l.speed_min = 0.5f;
    l.speed_max = 1.5f;
    l.drag = 0.6f;
    l.size_start = size_start;
    l.size_end = size_end;
    l.color_start = colour;
    l.color_end = {colour.x, colour.y, colour.z, 0.0f};
    return l;
}

// Two layers: the rounds, and a muzzle flash whose zero speed keeps it where it was emitted. At
// 220 m/s a stretch of 0.035 s adds 7.7 m to a round seen from the side. The speed equals
// CombatEffects::kTracerSpeed, so both kinds of tracer travel alike.
ParticleEffect tracer() {
    ParticleLayer l;
    l.spread_degrees = 0.6f;
    l.speed_min = l.speed_max = 220.0f;
    l.lifetime_scale = 0.3f;
    l.size_start = l.size_end = 0.09f;
    l.color_start = {1.0f, 0.95f, 0.6f, 1.0f};
    l.color_end = {1.0f, 0.7f, 0.3f, 0.6f};
    l.additive = true;
    l.stretch = 0.035f;
    ParticleLayer flash;
    flash.rate_scale = 0.5f;
    flash.lifetime_scale = 0.05f;
    flash.speed_min = flash.speed_max = 0.0f;
    flash.size_start = 0.6f;
    flash.size_end = 0.3f;
    flash.color_start = {1.0f, 0.8f, 0.4f, 1.0f};
    flash.color_end = {1.0f, 0.5f, 0.1f, 0.0f};
    flash.additive = true;
    return {"tracer", {l, flash}};
}

// The burst scales multiply what emit() asks for: a request for 5 gives 30 sparks and 10 puffs of
// dust. The dust's upward preset direction is turned to +z, so it leaves along the emitter's
// forward axis as the sparks do.
ParticleEffect impact() {
    ParticleLayer sparks = spark_layer();
    sparks.burst_scale = 6;
    sparks.lifetime_scale = 0.5f;
    ParticleLayer dust = smoke_layer({0.55f, 0.5f, 0.45f, 0.6f}, 0.3f, 1.4f);
    dust.burst_scale = 2;
    dust.direction = {0.0f, 0.0f, 1.0f};
    return {"impact", {sparks, dust}};
}

// Casings leave to the emitter's local +x and upwards, then drop under gravity. Both colours have
// alpha 1, so they stay opaque until their life ends.
ParticleEffect shells() {
    ParticleLayer l;
    l.direction = {1.0f, 0.6f, 0.0f};
    l.spread_degrees = 20.0f;
    l.speed_min = 2.5f;
    l.speed_max = 4.0f;
    l.gravity = kGravity;
    l.size_start = l.size_end = 0.06f;
    l.color_start = {0.85f, 0.65f, 0.25f, 1.0f};
    l.color_end = {0.7f, 0.5f, 0.2f, 1.0f};
    l.stretch = 0.015f;
    return {"shells", {l}};
}

ParticleEffect flame(const char* name, float speed, float size) {
    ParticleLayer outer;
    outer.spread_degrees = 9.0f;
    outer.speed_min = speed * 0.8f;
    outer.speed_max = speed;
    outer.lifetime_scale = 0.35f;
    outer.size_start = size;
    outer.size_end = size * 0.2f;
    outer.color_start = {1.0f, 0.6f, 0.2f, 1.0f};
    outer.color_end = {0.9f, 0.15f, 0.05f, 0.0f};
    outer.additive = true;
    // Copied after the outer layer is complete, so the core keeps its cone, speeds, end size and
    // additive blending. A setting added to outer below this line would not reach the core.
    ParticleLayer core = outer;
    core.rate_scale = 0.6f;
    core.lifetime_scale = 0.18f;
    core.size_start = size * 0.55f;
    core.color_start = {0.6f, 0.8f, 1.0f, 1.0f};
    core.color_end = {1.0f, 0.8f, 0.5f, 0.0f};
    return {name, {outer, core}};
}

// Each layer has rate_scale 0, so nothing streams out continuously: a start fires 1 + 36 + 18 + 30
// = 85 particles, and each particle asked for with emit() adds 1 + 8 + 4 + 6 = 19.
ParticleEffect explosion() {
    ParticleLayer flash;
    flash.rate_scale = 0.0f;
    flash.burst_on_play = 1;
    flash.burst_scale = 1;
    flash.lifetime_scale = 0.2f;
    flash.speed_min = flash.speed_max = 0.0f;
    flash.size_start = 9.0f;
    flash.size_end = 12.0f;
    flash.color_start = {1.0f, 0.9f, 0.6f, 1.0f};
    flash.color_end = {1.0f, 0.5f, 0.1f, 0.0f};
    flash.additive = true;
    ParticleLayer fire;
    fire.rate_scale = 0.0f;
    fire.burst_on_play = 36;
    fire.burst_scale = 8;
    fire.lifetime_scale = 0.8f;
    fire.shape = EmitShape::sphere;
    fire.extent = {0.8f, 0.0f, 0.0f};
    fire.spread_degrees = 180.0f;
    fire.speed_min = 3.0f;
    fire.speed_max = 9.0f;
    fire.drag = 2.0f;
    // Points upwards, so the fireball keeps rising while drag slows its outward rush.
    fire.gravity = {0.0f, 2.0f, 0.0f};
    fire.size_start = 2.2f;
    fire.size_end = 4.5f;
    fire.color_start = {1.0f, 0.7f, 0.25f, 1.0f};
    fire.color_end = {0.6f, 0.1f, 0.02f, 0.0f};
    fire.additive = true;
    ParticleLayer smoke = smoke_layer({0.18f, 0.17f, 0.16f, 0.75f}, 2.5f, 8.0f);
    smoke.rate_scale = 0.0f;
    smoke.burst_on_play = 18;
    smoke.burst_scale = 4;
    smoke.lifetime_scale = 3.0f;
    smoke.speed_min = 1.5f;
    smoke.speed_max = 4.0f;
    smoke.spread_degrees = 60.0f;
    smoke.extent = {1.5f, 0.0f, 0.0f};
    ParticleLayer debris = spark_layer();
    debris.rate_scale = 0.0f;
    debris.burst_on_play = 30;
    debris.burst_scale = 6;
    debris.lifetime_scale = 1.2f;
    debris.spread_degrees = 180.0f;
    debris.speed_min = 8.0f;
    debris.speed_max = 20.0f;
    debris.size_start = 0.15f;
    return {"explosion", {flash, fire, smoke, debris}};
}

// Falls from a disc of 70 m radius set 90 m above the emitter, slanting as it comes down.
ParticleEffect meteor_shower() {
    ParticleLayer rock;
    rock.shape = EmitShape::disc;
    rock.extent = {70.0f, 90.0f, 0.0f};
    rock.direction = {0.35f, -1.0f, 0.2f};
    rock.spread_degrees = 4.0f;
    rock.speed_min = 35.0f;
    rock.speed_max = 50.0f;
    rock.lifetime_scale = 2.5f;
    rock.size_start = 1.6f;
    rock.size_end = 1.0f;
    rock.color_start = {1.0f, 0.75f, 0.35f, 1.0f};
    rock.color_end = {1.0f, 0.3f, 0.05f, 0.8f};
    rock.additive = true;
    rock.stretch = 0.12f;
    // The trail is a layer of its own particles, not something attached to each rock. Copying the
    // rock keeps the same disc, direction and speeds, so the two fall together; the longer stretch
    // draws it as a streak, 12.5 m at 50 m/s against the rock's 6 m.
    ParticleLayer trail = rock;
    trail.rate_scale = 1.0f;
    trail.size_start = 3.0f;
    trail.size_end = 2.0f;
    trail.color_start = {0.9f, 0.35f, 0.1f, 0.45f};
    trail.color_end = {0.4f, 0.1f, 0.05f, 0.0f};
    trail.stretch = 0.25f;
    return {"meteor_shower", {rock, trail}};
}

// A burst of 28 runs outwards on each start. rate_scale stays at 1, so a system with a rate above
// 0 also keeps emitting from the ring.
ParticleEffect dust() {
    ParticleLayer ring = smoke_layer({0.62f, 0.56f, 0.48f, 0.7f}, 0.8f, 3.5f);
    ring.shape = EmitShape::ring;
    ring.extent = {0.8f, 0.0f, 0.0f};
    ring.burst_on_play = 28;
    ring.burst_scale = 4;
    ring.speed_min = 2.5f;
    ring.speed_max = 5.0f;
    ring.drag = 1.8f;
    ring.spread_degrees = 8.0f;
    return {"dust", {ring}};
}

ParticleEffect sparks() {
    ParticleLayer l = spark_layer();
    l.burst_scale = 3;
    return {"sparks", {l}};
}

ParticleEffect smoke() {
    ParticleLayer l = smoke_layer({0.3f, 0.3f, 0.32f, 0.6f}, 0.8f, 4.0f);
    return {"smoke", {l}};
}

ParticleEffect fire() {
    // The flame shrinks from 1.0 to 0.3 as it rises while the smoke below grows from 1.0 to 4.0.
    // Its end colour is replaced further down, because the preset would keep it orange to the end.
    ParticleLayer l = smoke_layer({1.0f, 0.55f, 0.15f, 1.0f}, 1.0f, 0.3f);
    l.additive = true;
    l.speed_min = 1.0f;
    l.speed_max = 2.5f;
    l.color_end = {0.8f, 0.1f, 0.02f, 0.0f};
    ParticleLayer s = smoke_layer({0.2f, 0.2f, 0.2f, 0.5f}, 1.0f, 4.0f);
    s.rate_scale = 0.4f;
    s.lifetime_scale = 2.5f;
    return {"fire", {l, s}};
}

ParticleEffect confetti() {
    ParticleLayer l;
    l.burst_on_play = 60;
    l.shape = EmitShape::sphere;
    l.extent = {1.0f, 0.0f, 0.0f};
    l.direction = {0.0f, 1.0f, 0.0f};
    l.spread_degrees = 40.0f;
    l.speed_min = 4.0f;
    l.speed_max = 9.0f;
    // Less than half of kGravity; together with the drag it lets the pieces flutter down.
    l.gravity = {0.0f, -4.0f, 0.0f};
    l.drag = 0.8f;
    l.size_start = l.size_end = 0.15f;
    l.color_start = {1.0f, 0.4f, 0.8f, 1.0f};
    l.color_end = {0.3f, 0.8f, 1.0f, 0.0f};
    return {"confetti", {l}};
}

// Also the fallback for unknown kinds: get() looks it up by this exact name, and at() would throw
// if it were renamed here alone.
ParticleEffect puff() {
    ParticleLayer l = smoke_layer({0.9f, 0.9f, 0.9f, 0.5f}, 0.3f, 1.2f);
    return {"puff", {l}};
}

// Built once, on the first call, and not changed afterwards, so references handed out by get()
// stay valid until the program's statics are destroyed.
const std::map<std::string, ParticleEffect>& effects() {
    static const std::map<std::string, ParticleEffect> map = [] {
        std::map<std::string, ParticleEffect> m;
        for (ParticleEffect e : {tracer(), impact(), shells(), flame("boost_flame", 14.0f, 0.7f),
                                 flame("fly_flame", 9.0f, 0.45f), explosion(), meteor_shower(),
                                 dust(), sparks(), smoke(), fire(), confetti(), puff()}) {
            // The effect's own name is the key. emplace keeps the first entry, so a second effect
            // with the same name would be dropped silently.
            m.emplace(e.name, e);
        }
        return m;
    }();
    return map;
}

// Keys are compared with the normalized kind and must be written in that form, without capitals or
// separators. Values must match an effect name exactly, underscore included, because get() passes
// them to at(), which throws on a miss.
const std::map<std::string, std::string>& aliases() {
    static const std::map<std::string, std::string> map = {
        {"minigun", "tracer"},         {"bullet", "tracer"},
        {"muzzleflash", "tracer"},     {"hit", "impact"},
        {"bulletimpact", "impact"},    {"impacts", "impact"},
        {"shell", "shells"},           {"casings", "shells"},
        {"boost", "boost_flame"},      {"jetflame", "boost_flame"},
        {"flyparticles", "fly_flame"}, {"thruster", "fly_flame"},
        {"blast", "explosion"},        {"meteor", "meteor_shower"},
        {"meteors", "meteor_shower"},  {"landingdust", "dust"},
        {"spark", "sparks"},           {"flare", "sparks"},
        {"flareparticles", "sparks"},  {"flames", "fire"},
    };
    return map;
}

}  // namespace

// A kind written Muzzle_Flash normalizes to muzzleflash, matches no effect name, and reaches
// tracer through the aliases. `known` may be null when the caller does not care.
const ParticleEffect& ParticleEffect::get(std::string_view kind, bool* known) {
    const std::string key = ModelLibrary::normalize(kind);
    const std::string* found = nullptr;
    for (const auto& [name, effect] : effects()) {
        // Names such as boost_flame hold a separator, so both sides are normalized, which rules
        // out a direct map lookup. The pointer to the key outlives the loop because the map is
        // static.
        if (ModelLibrary::normalize(name) == key) found = &name;
    }
    if (found == nullptr) {
        // Reached only when no effect has the name, so an alias cannot hide a real effect.
        if (auto a = aliases().find(key); a != aliases().end()) found = &a->second;
    }
    if (known != nullptr) *known = found != nullptr;
    return effects().at(found != nullptr ? *found : std::string("puff"));
}

// Alphabetical, as the map orders them, and without the aliases.
std::vector<std::string> ParticleEffect::names() {
    std::vector<std::string> out;
    for (const auto& [name, effect] : effects()) out.push_back(name);
    return out;
}

}  // namespace velmaro::desktop
