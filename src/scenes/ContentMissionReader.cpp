/*
 * Turns missions.json into one LevelMission per level, sorted by level number. The table kOpenings
 * drives the work: a mission's opening selects a row, and that row says which fields the record
 * must have, which it must not have, and what its level has to offer. read_level first matches the
 * opening against the level, then the set of fields against the row, and only then reads the
 * values. The list as a whole is checked once all its missions are read.
 */
#include "scenes/ContentMissionReader.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <initializer_list>
#include <string>

namespace velmaro {

namespace {

// Upper limits for values from the file: the wave count, every named time, and the speed of a
// route.
constexpr int kMostWaves = 20;
constexpr float kLongestWait = 60.0f;
constexpr float kFastestMover = 60.0f;
constexpr std::size_t kTutorialTexts = 7;

// What an opening needs from the file and from its level.
struct Needs {
    // The rows of kOpenings fill these members by position, so a new member belongs at the end;
    // one put in the middle would shift the flags of the existing rows without a compile error.
    Opening kind;
    const char* name;
    // The three lists hold the exact keys expected inside "places", "routes" and "times". An empty
    // list means the field itself must be absent.
    std::initializer_list<std::string_view> places;
    std::initializer_list<std::string_view> routes;
    std::initializer_list<std::string_view> times;
    bool camera = false;
    bool fade = false;
    bool texts = false;
    bool zone = false;
    bool waves = false;
    // Also demands a destination, see check_fits_level.
    bool pickUpSpot = false;  // the level must have a pick-up spot
    bool secondSpot = false;  // ... and a second one
    bool arena = false;       // the level must be a robot battle
    bool vehicle = false;     // the level must be played in the vehicles
};

// The size must equal the number of rows: a larger one would add blank entries with a null name,
// which read_kind would then compare against. Flags left off the end of a row are false, so the
// single true of carToRobot is camera, while the eight flags of robotBattle set camera, waves and
// arena.
const std::array<Needs, 14> kOpenings{{
    {Opening::none, "none", {}, {}, {}},
    {Opening::carToFlyingCar,
     "carToFlyingCar",
     {"carDummy"},
     {},
     {},
     true,
     false,
     false,
     true,
     false,
     false,
     false,
     false,
     true},
    {Opening::tutorial,
     "tutorial",
     {"walkPoint", "finalPoint"},
     {},
     {},
     false,
     true,
     true,
     false,
     false,
     true},
    {Opening::streetAccident,
     "streetAccident",
     {"trafficCar"},
     {"walker", "hitCar"},
     {"walkingDelay", "hitDelay"},
     true,
     false,
     false,
     false,
     false,
     true},
    {Opening::robbery, "robbery", {}, {}, {}},
    {Opening::ambulanceBreakdown,
     "ambulanceBreakdown",
     {"driver"},
     {"ambulance"},
     {},
     true,
     false,
     false,
     false,
     false,
     true},
    {Opening::carCrash,
     "carCrash",
     {},
     {"slowCar", "fastCar"},
     {"timeDelay", "timeOfHit"},
     true,
     false,
     false,
     false,
     false,
     true},
    {Opening::pumpBlast,
     "pumpBlast",
     {"pump", "car"},
     {},
     {},
     true,
     false,
     false,
     false,
     false,
     true},
    {Opening::carToRobot, "carToRobot", {"carDummy"}, {}, {}, true},
    {Opening::jetToRobot, "jetToRobot", {"jet"}, {}, {}, true},
    {Opening::buildingFire,
     "buildingFire",
     {"ambulance", "fireEngine", "fire"},
     {},
     {"delay"},
     true,
     false,
     false,
     false,
     false,
     true},
    {Opening::fire, "fire", {"fire"}, {}, {"delay"}, true, false, false, false, false, true},
    {Opening::gangShooting,
     "gangShooting",
     {"civilian", "dropMarker"},
     {"criminal1", "criminal2"},
     {"delayTime"},
     true,
     true,
     false,
     false,
     false,
     true,
     true},
    {Opening::robotBattle,
     "robotBattle",
     {"exitPad"},
     {},
     {"group2ActiveTime", "cutSceneLength", "waveBreak"},
     true,
     false,
     false,
     false,
     true,
     false,
     false,
     true},
}};

// The search result is dereferenced without a test for the end, so every Opening passed in must
// have a row in kOpenings.
const Needs& needs_of(Opening kind) {
    return *std::find_if(kOpenings.begin(), kOpenings.end(),
                         [kind](const Needs& n) { return n.kind == kind; });
}

// Takes the name from the same table that holds the needs, so a kind returned here is sure to have
// a row for needs_of. An unknown name is answered with the full list of valid ones.
Opening read_kind(const ContentReader& r) {
    const std::string name = r.identifier();
    for (const Needs& n : kOpenings) {
        if (name == n.name) return n.kind;
    }
    std::string known;
    for (const Needs& n : kOpenings) known += (known.empty() ? "" : ", ") + std::string(n.name);
    r.fail("\"" + name + "\" is not an opening; one of " + known);
}

// The reader is passed only to say which field to blame. x and z are tested against the ground and
// y is the height, with 0 and 400 both allowed.
void in_city(const ContentReader& r, const City& city, const glm::vec3& p) {
    if (!city.on_ground(p.x, p.z)) r.fail("lies outside the city");
    if (p.y < 0.0f || p.y > 400.0f) r.fail("must be between the ground and 400 m up");
}

// A point of the file, [x, y, z], checked to stand within the city.
glm::vec3 point_in_city(const ContentReader& r, const City& city) {
    const glm::vec3 p = r.vec3();
    in_city(r, city, p);
    return p;
}

// Exactly the listed names, each read by `read`.
template <typename Value, typename Read>
std::map<std::string, Value, std::less<>> read_named(const ContentReader& r,
                                                     std::initializer_list<std::string_view> names,
                                                     Read read) {
    // Refuses keys outside the list; the loop below then asks for each listed one. Value appears
    // only in the return type, so callers must spell it out.
    r.allow_only(names);
    std::map<std::string, Value, std::less<>> out;
    for (std::string_view name : names) out.emplace(std::string(name), read(r.field(name)));
    return out;
}

MoverRoute read_route(const ContentReader& r, const City& city) {
    r.allow_only({"points", "speed"});
    MoverRoute route;
    const ContentReader points = r.field("points");
    for (const ContentReader& p : points.elements()) {
        route.points.push_back(point_in_city(p, city));
    }
    if (route.points.size() < 2) points.fail("needs at least two points");
    // Only the two ends are compared, so a route that returns to its start, such as A, B, A, is
    // refused as well, however long it is. The distance includes height.
    if (glm::distance(route.points.front(), route.points.back()) < 0.5f) {
        points.fail("goes nowhere: its ends are less than half a metre apart");
    }
    route.speed = r.field("speed").positive_number(kFastestMover);
    return route;
}

CameraShot read_camera(const ContentReader& r, const City& city) {
    r.allow_only({"position", "lookAt"});
    CameraShot shot;
    shot.position = point_in_city(r.field("position"), city);
    shot.lookAt = r.field("lookAt").position_in(city);
    // If both points coincided, the shot would have no direction to look in.
    if (glm::distance(shot.position, shot.lookAt) < 1.0f) {
        r.fail_child("lookAt", "must be at least a metre from the camera");
    }
    return shot;
}

FadeSteps read_fade(const ContentReader& r) {
    r.allow_only({"amount", "delay"});
    FadeSteps fade;
    // An alpha step of 0 would never reach black, and the level would hang in the fade.
    const ContentReader amount = r.field("amount");
    // The range lets 0 through, so the test below sets the real lower limit. At 0.01 a full change
    // of alpha takes 100 steps, at 1 a single one.
    fade.amount = amount.number_in(0.0f, 1.0f);
    if (fade.amount < 0.01f)
        amount.fail("must be at least 0.01: a fade that never darkens hangs the level");
    fade.delay = r.field("delay").number_in(0.0f, 1.0f);
    return fade;
}

BoxZone read_zone(const ContentReader& r, const City& city) {
    r.allow_only({"center", "size"});
    BoxZone zone;
    // Only the centre is tested as a point of the city; the extent is left to size_within.
    zone.center = point_in_city(r.field("center"), city);
    zone.size = r.field("size").size_within(city);
    return zone;
}

// Checks the level, not the mission's own fields, and puts the blame on "opening". gangShooting,
// for example, sets both spot flags, so its level needs two pick-up positions and a destination.
void check_fits_level(const ContentReader& r, const Needs& n, const LevelRecord& level) {
    const auto unfit = [&](const std::string& why) {
        r.fail_child("opening", std::string("\"") + n.name + "\" " + why);
    };
    if (n.pickUpSpot && !level.pickingPosition) unfit("needs a level with a pick-up position");
    if (n.pickUpSpot && !level.destination) unfit("needs a level with a destination");
    if (n.secondSpot && !level.pickingPosition2) unfit("needs a second pick-up position");
    if (n.arena && !level.arena) unfit("needs a level with an arena");
    if (n.vehicle && level.form != LevelForm::Vehicle) unfit("needs a vehicle level");
}

}  // namespace

const char* ContentMissionReader::opening_name(Opening kind) { return needs_of(kind).name; }

MissionContent ContentMissionReader::read(const ContentReader& root, const City& city,
                                          const std::vector<LevelRecord>& levels) {
    root.allow_only({"missions"});
    const ContentReader list = root.field("missions");
    MissionContent missions;
    std::vector<int> indices;
    for (const ContentReader& r : list.elements()) {
        missions.levels.push_back(read_level(r, city, levels));
        indices.push_back(missions.levels.back().level);
    }
    // This check sees only the numbers in the list, not how many levels exist. With three levels,
    // missions 0 and 1 alone have no gap between them; the size comparison below is what catches
    // the absent third.
    list.require_contiguous_indices(indices);
    if (missions.levels.size() != levels.size()) {
        list.fail("must hold one mission for each of the " + std::to_string(levels.size()) +
                  " levels");
    }
    // Puts the missions in level order, whatever order the file used.
    std::sort(missions.levels.begin(), missions.levels.end(),
              [](const LevelMission& a, const LevelMission& b) { return a.level < b.level; });
    return missions;
}

LevelMission ContentMissionReader::read_level(const ContentReader& r, const City& city,
                                              const std::vector<LevelRecord>& levels) {
    r.allow_only({"level", "opening", "camera", "places", "routes", "times", "texts", "fade",
                  "zone", "waves", "note"});
    LevelMission m;
    // The cast comes before the subtraction so that the bound is computed as a signed number. The
    // range check also guards the index into levels on the next line.
    m.level = r.field("level").integer_in(0, static_cast<int>(levels.size()) - 1);
    const LevelRecord& level = levels[static_cast<std::size_t>(m.level)];
    m.opening = read_kind(r.field("opening"));
    const Needs& n = needs_of(m.opening);
    check_fits_level(r, n, level);
    // Rescue and dual levels need both ends of the rescue, whatever opens them.
    if ((level.isRescueLevel || level.isDualLevel) &&
        (!level.pickingPosition || !level.destination)) {
        // Applies even to openings whose row asks for no pick-up spot, such as none or robbery.
        r.fail_child("level", "is a rescue without a pick-up position and a destination");
    }

    // Works both ways: a needed field must be there, and an unneeded one is refused rather than
    // silently ignored. The reads further down rely on it and test only the row.
    const auto only_if = [&r](const char* key, bool wanted) {
        if (wanted && !r.has(key)) r.fail_child(key, "missing: this opening needs it");
        if (!wanted && r.has(key)) r.fail_child(key, "is not used by this opening");
    };
    only_if("camera", n.camera);
    only_if("fade", n.fade);
    only_if("texts", n.texts);
    only_if("zone", n.zone);
    only_if("waves", n.waves);
    only_if("places", n.places.size() > 0);
    only_if("routes", n.routes.size() > 0);
    only_if("times", n.times.size() > 0);

    if (n.camera) m.camera = read_camera(r.field("camera"), city);
    if (n.places.size() > 0) {
        // marker() alone does not compare the position with the city, so that is done here, on the
        // "position" child so that the error names it.
        m.places = read_named<Marker>(r.field("places"), n.places, [&city](const ContentReader& p) {
            const Marker marker = p.marker();
            in_city(p.field("position"), city, marker.position);
            return marker;
        });
    }
    if (n.routes.size() > 0) {
        m.routes =
            read_named<MoverRoute>(r.field("routes"), n.routes,
                                   [&city](const ContentReader& p) { return read_route(p, city); });
    }
    if (n.times.size() > 0) {
        m.times = read_named<float>(r.field("times"), n.times, [](const ContentReader& t) {
            return t.number_in(0.0f, kLongestWait);
        });
    }
    if (n.fade) m.fade = read_fade(r.field("fade"));
    if (n.zone) m.zone = read_zone(r.field("zone"), city);
    if (n.waves) m.waves = r.field("waves").integer_in(1, kMostWaves);
    if (n.texts) {
        const ContentReader texts = r.field("texts");
        for (const ContentReader& t : texts.elements()) m.texts.push_back(t.non_empty_text());
        // Runs after the loop, so an empty or faulty text is reported before a wrong count.
        if (m.texts.size() != kTutorialTexts) {
            texts.fail("must hold " + std::to_string(kTutorialTexts) +
                       " instructions: the first one and the six steps after it");
        }
    }
    // Must follow the reading of times. The carCrash row lists timeOfHit, so the value is present
    // here. A hit at 0.3 s would put the sound at 0.3 - 0.5 = -0.2 s, before the opening starts.
    if (m.opening == Opening::carCrash && m.time("timeOfHit") < 0.5f) {
        r.fail_child("times",
                     "timeOfHit must be at least 0.5 s: the crash is heard half a second "
                     "before the hit");
    }
    // The note is read only to check that it is text; its content is dropped and does not reach
    // the mission.
    if (auto note = r.optional_field("note")) note->text();
    return m;
}

}  // namespace velmaro
