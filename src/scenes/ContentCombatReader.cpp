/*
 * Builds the CombatContent from the parsed combat description and checks it against a city and a
 * level list that have been read beforehand. Enemy kinds and aircraft figures come first, because
 * read_level looks both up through so_far while the rest is still being filled. Levels and traffic
 * routes follow, and their positions are tested against the city as they are read. check_levels
 * runs last and walks the level records instead of the combat entries, so a level that has no
 * entry is caught too.
 */
#include "scenes/ContentCombatReader.hpp"

#include <cmath>
#include <set>
#include <sstream>

#include "state/GameConstants.hpp"

namespace velmaro {

namespace {
constexpr int kMostInSquad = 30;
constexpr int kMostCars = 6;
// A distance in city coordinates, not a fraction of a block.
constexpr float kCrossingTolerance = 0.01f;

std::string where(const glm::vec3& p) {
    std::ostringstream out;
    out << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return out.str();
}

// A coordinate on a street centre line of the city's grid.
bool on_line(const City& city, float v) {
    // Measures how far v lies past the last grid line, then takes the distance to the nearer of
    // the two lines around it. With size 1000 and blocks of 100, v = 99.995 gives an offset of
    // 99.995, which is 0.005 from the next line and passes; v = 130 gives 30 and fails. fmod keeps
    // the sign of its first argument, so a v beyond the negative edge needs the wrap on the next
    // line.
    const float offset = std::fmod(v + city.size / 2.0f, city.block_size);
    const float wrapped = offset < 0.0f ? offset + city.block_size : offset;
    return std::min(wrapped, city.block_size - wrapped) <= kCrossingTolerance;
}

void stand_check(const ContentReader& r, const City& city, const glm::vec3& p, const char* what) {
    // An empty text means the spot is fine. Otherwise the message names what stands there and its
    // coordinates, which matters for squads and spawners, where the tested spot is computed and
    // doesn't appear in the content.
    const std::string problem = city.placement_problem(p);
    if (!problem.empty()) r.fail(std::string(what) + " at " + where(p) + ": " + problem);
}

// The hit points and guns both kinds of aircraft have.
template <class Aircraft>
void read_guns(const ContentReader& r, Aircraft& a) {
    a.hitPoints = r.field("hitPoints").positive_number(100000.0f);
    a.gunDamage = r.field("gunDamage").positive_number(10000.0f);
    a.gunInterval = r.field("gunInterval").positive_number(10.0f);
    a.gunRange = r.field("gunRange").positive_number(2000.0f);
    a.gunSpread = r.field("gunSpread").number_in(0.0f, 20.0f);
}

}  // namespace

CombatContent ContentCombatReader::read(const ContentReader& root, const City& city,
                                        const std::vector<LevelRecord>& levels) {
    root.allow_only({"enemies", "aircraft", "missileAim", "levels", "traffic"});
    CombatContent combat;
    std::set<std::string> ids;
    for (const ContentReader& r : root.field("enemies").elements()) {
        EnemyKind kind = read_enemy(r);
        if (!ids.insert(kind.id).second) r.fail_child("id", "\"" + kind.id + "\" is used twice");
        combat.enemies.push_back(std::move(kind));
    }
    combat.aircraft = read_aircraft(root.field("aircraft"));
    combat.missileAim = read_aim(root.field("missileAim"));
    const ContentReader list = root.field("levels");
    std::set<int> seen;
    for (const ContentReader& r : list.elements()) {
        LevelCombat level = read_level(r, city, levels, combat);
        // A level gets one entry: a second one for the same level is refused, not merged with the
        // first.
        if (!seen.insert(level.level).second) {
            r.fail_child("level", "level " + std::to_string(level.level) + " is listed twice");
        }
        combat.levels.push_back(std::move(level));
    }
    for (const ContentReader& r : root.field("traffic").elements()) {
        combat.traffic.push_back(read_route(r, city));
    }
    check_levels(list, combat, levels);
    return combat;
}

EnemyKind ContentCombatReader::read_enemy(const ContentReader& r) {
    r.allow_only({"id", "model", "colour", "scale", "hitPoints", "damage", "fireRate", "range",
                  "inaccuracy", "walkSpeed", "runSpeed", "sightRange", "attackRange",
                  "reactionTime", "ragdoll", "deathSound", "hoverHeight"});
    EnemyKind k;
    k.id = r.field("id").identifier();
    k.model = r.field("model").model_name();
    k.colour = r.field("colour").colour();
    // Without the key, the kind keeps the scale that EnemyKind starts with; hoverHeight below
    // works the same way.
    if (auto scale = r.optional_field("scale")) k.scale = scale->positive_number(5.0f);
    k.hitPoints = r.field("hitPoints").positive_number(100000.0f);
    k.damage = r.field("damage").positive_number(100.0f);
    k.fireRate = r.field("fireRate").positive_number(10.0f);
    k.range = r.field("range").positive_number(500.0f);
    k.inaccuracy = r.field("inaccuracy").number_in(0.0f, 30.0f);
    k.walkSpeed = r.field("walkSpeed").positive_number(20.0f);
    const ContentReader run = r.field("runSpeed");
    k.runSpeed = run.positive_number(40.0f);
    if (k.runSpeed <= k.walkSpeed) run.fail("must be faster than walkSpeed");
    k.sightRange = r.field("sightRange").positive_number(500.0f);
    const ContentReader attack = r.field("attackRange");
    k.attackRange = attack.positive_number(500.0f);
    // attackRange is capped by both sightRange and range, so those two have to be read first. With
    // a sightRange of 60 and a range of 40, an attackRange of 50 passes this test and fails the
    // next one. Equal values pass both.
    if (k.attackRange > k.sightRange) attack.fail("must not reach beyond sightRange");
    if (k.attackRange > k.range) attack.fail("must not reach beyond the shots' range");
    k.reactionTime = r.field("reactionTime").number_in(0.0f, 5.0f);
    k.ragdoll = r.field("ragdoll").boolean();
    k.deathSound = r.field("deathSound").boolean();
    if (auto hover = r.optional_field("hoverHeight")) k.hoverHeight = hover->number_in(0.0f, 50.0f);
    return k;
}

AircraftTuning ContentCombatReader::read_aircraft(const ContentReader& r) {
    r.allow_only({"jet", "enemy"});
    AircraftTuning t;
    const ContentReader jet = r.field("jet");
    jet.allow_only({"hitPoints", "gunDamage", "gunInterval", "gunRange", "gunSpread",
                    "rocketDamage", "rocketInterval", "rocketSpeed"});
    read_guns(jet, t.jet);
    t.jet.rocketDamage = jet.field("rocketDamage").positive_number(10000.0f);
    t.jet.rocketInterval = jet.field("rocketInterval").positive_number(60.0f);
    t.jet.rocketSpeed = jet.field("rocketSpeed").positive_number(500.0f);
    const ContentReader enemy = r.field("enemy");
    enemy.allow_only({"hitPoints", "gunDamage", "gunInterval", "gunRange", "gunSpread",
                      "cruiseSpeed", "attackSpeed", "turnRate", "minAltitude", "maxAltitude"});
    read_guns(enemy, t.enemy);
    t.enemy.cruiseSpeed = enemy.field("cruiseSpeed").positive_number(300.0f);
    t.enemy.attackSpeed = enemy.field("attackSpeed").positive_number(300.0f);
    t.enemy.turnRate = enemy.field("turnRate").positive_number(360.0f);
    t.enemy.minAltitude = enemy.field("minAltitude").positive_number(1000.0f);
    const ContentReader ceiling = enemy.field("maxAltitude");
    t.enemy.maxAltitude = ceiling.positive_number(2000.0f);
    // The two altitudes bound where read_level lets an enemy aircraft start, so equal values,
    // which would leave a single height, are refused.
    if (t.enemy.maxAltitude <= t.enemy.minAltitude) ceiling.fail("must be above minAltitude");
    return t;
}

MissileAim ContentCombatReader::read_aim(const ContentReader& r) {
    r.allow_only({"aimDistance", "lockRange", "lockCone"});
    MissileAim a;
    a.aimDistance = r.field("aimDistance").positive_number(1000.0f);
    a.lockRange = r.field("lockRange").positive_number(1000.0f);
    a.lockCone = r.field("lockCone").number_in(0.0f, 90.0f);
    return a;
}

LevelCombat ContentCombatReader::read_level(const ContentReader& r, const City& city,
                                            const std::vector<LevelRecord>& levels,
                                            const CombatContent& so_far) {
    r.allow_only(
        {"level", "group", "squads", "spawner", "meteorZone", "props", "aircraft", "arena",
         "waveEnemy"});
    LevelCombat level;
    const ContentReader index = r.field("level");
    level.level = index.integer_in(0, static_cast<int>(levels.size()) - 1);
    // The level number is used as a position in the vector, so levels must be sorted by index,
    // without gaps and starting at 0. ContentLevelReader::read sorts its result and checks the
    // indices before that. The range check above keeps the access within the vector.
    const LevelRecord& record = levels[static_cast<std::size_t>(level.level)];
    const bool vehicle = record.form == LevelForm::Vehicle;
    if (auto group = r.optional_field("group")) level.group = group->identifier();

    // Ground enemies and aircraft exclude each other through the level's form: squads and a
    // spawner are refused in a vehicle level, and an aircraft list is refused in the others.
    if (auto squads = r.optional_field("squads")) {
        if (vehicle) squads->fail("a vehicle level fields aircraft, not ground enemies");
        // read_squad appends to level.enemies, so several squads add up in list order.
        for (const ContentReader& s : squads->elements()) read_squad(s, city, so_far, level);
    }
    if (auto s = r.optional_field("spawner")) {
        if (vehicle) s->fail("a vehicle level fields aircraft, not ground enemies");
        s->allow_only({"enemy", "position", "enemyCount", "timeSpawnMax", "radiun"});
        SpawnerRecord spawner;
        const ContentReader enemy = s->field("enemy");
        spawner.enemy = enemy.identifier();
        if (so_far.find_enemy(spawner.enemy) == nullptr) {
            enemy.fail("unknown enemy \"" + spawner.enemy + "\"");
        }
        spawner.position = s->field("position").position_in(city);
        spawner.enemyCount = s->field("enemyCount").integer_in(1, 50);
        spawner.timeSpawnMax = s->field("timeSpawnMax").integer_in(-1, 100000);
        spawner.radiun = s->field("radiun").integer_in(0, 100);
        // The centre and the four corners of the square around it must be places to stand. With
        // radiun 5 at x = 10 and z = 20, the corners are at x 5 or 15 and z 15 or 25. With radiun
        // 0, the five spots fall together on the centre.
        const auto spread = static_cast<float>(spawner.radiun);
        for (const glm::vec3 corner :
             {glm::vec3(0, 0, 0), glm::vec3(-spread, 0, -spread), glm::vec3(spread, 0, -spread),
              glm::vec3(-spread, 0, spread), glm::vec3(spread, 0, spread)}) {
            stand_check(*s, city, spawner.position + corner, "a spawner's landing spot");
        }
        level.spawner = spawner;
    }
    if (auto z = r.optional_field("meteorZone")) {
        z->allow_only({"center", "size", "spawnPoint"});
        MeteorZoneRecord zone;
        zone.center = z->field("center").position_in(city);
        zone.size = z->field("size").size_within(city);
        zone.spawnPoint = z->field("spawnPoint").position_in(city);
        level.meteorZone = zone;
    }
    if (auto props = r.optional_field("props")) {
        for (const ContentReader& p : props->elements()) {
            p.allow_only({"position", "yaw"});
            PushedPropRecord prop{p.field("position").position_in(city), p.field("yaw").yaw()};
            stand_check(p, city, prop.position, "a prop");
            level.props.push_back(prop);
        }
    }
    if (auto aircraft = r.optional_field("aircraft")) {
        if (!vehicle) aircraft->fail("enemy aircraft fly in the vehicle levels only");
        const AircraftTuning::Enemy& e = so_far.aircraft.enemy;
        for (const ContentReader& a : aircraft->elements()) {
            a.allow_only({"position", "yaw"});
            const ContentReader at = a.field("position");
            AircraftPlacement plane{at.position_in(city), a.field("yaw").yaw()};
            // Both limits are inclusive and come from the enemy aircraft figures, so a change to
            // those can make a placement here fail.
            if (plane.position.y < e.minAltitude || plane.position.y > e.maxAltitude) {
                at.fail("must fly between the enemy aircraft's altitudes");
            }
            level.aircraft.push_back(plane);
        }
    }
    if (auto arena = r.optional_field("arena")) {
        arena->allow_only({"center", "radius"});
        level.arenaCenter = arena->field("center").position_in(city);
        level.arenaRadius = arena->field("radius").positive_number(city.size);
    }
    if (auto enemy = r.optional_field("waveEnemy")) {
        // The level record decides whether this is a robot battle; the combat entry's own arena
        // key has no say in it. check_levels enforces the other direction, that a robot battle has
        // a waveEnemy.
        if (!record.arena) enemy->fail("only a robot battle sends its enemies in waves");
        level.waveEnemy = enemy->identifier();
        if (so_far.find_enemy(level.waveEnemy) == nullptr) {
            enemy->fail("unknown enemy \"" + level.waveEnemy + "\"");
        }
    }
    return level;
}

void ContentCombatReader::read_squad(const ContentReader& r, const City& city,
                                     const CombatContent& so_far, LevelCombat& level) {
    r.allow_only({"enemy", "count", "from", "along", "spacing", "yaw"});
    const ContentReader enemy = r.field("enemy");
    const std::string id = enemy.identifier();
    if (so_far.find_enemy(id) == nullptr) enemy.fail("unknown enemy \"" + id + "\"");
    const int count = r.field("count").integer_in(1, kMostInSquad);
    const glm::vec3 from = r.field("from").position_in(city);
    const std::string along = r.field("along").one_of({"x", "z", "open"});
    const float spacing = r.field("spacing").positive_number(30.0f);
    // A squad without a yaw faces 0; the same yaw goes to all its members.
    const float yaw = r.has("yaw") ? r.field("yaw").yaw() : 0.0f;
    // The first enemy stands on from itself, and the rest are offset from there. With a spacing of
    // 2, the fifth enemy (k = 4) is 8 along the axis for "x" or "z". For "open" it is in column 4
    // % 3 = 1 of row 4 / 3 = 1, so it is 2 along x and 2 along z.
    for (int k = 0; k < count; ++k) {
        glm::vec3 p = from;
        const auto step = static_cast<float>(k) * spacing;
        if (along == "x") {
            p.x += step;
        } else if (along == "z") {
            p.z += step;
        } else {
            // Open ground: rows of three.
            p.x += static_cast<float>(k % 3) * spacing;
            p.z += static_cast<float>(k / 3) * spacing;
        }
        // Each computed position is tested, since a from that is fine says nothing about the far
        // end of the row. The text from c_str lives until the call has returned, which is long
        // enough because stand_check copies it into its message.
        stand_check(r, city, p, ("enemy " + std::to_string(k + 1) + " of the squad").c_str());
        level.enemies.push_back({id, p, yaw});
    }
}

TrafficRoute ContentCombatReader::read_route(const ContentReader& r, const City& city) {
    r.allow_only({"corners", "cars", "speed"});
    TrafficRoute route;
    const ContentReader corners = r.field("corners");
    for (const ContentReader& c : corners.elements()) {
        const auto xz = c.elements();
        if (xz.size() != 2) c.fail("a corner is [x, z]");
        // The vector's y holds the city's z here and in the checks below.
        const glm::vec2 corner(xz[0].number(), xz[1].number());
        if (!on_line(city, corner.x) || !on_line(city, corner.y)) {
            c.fail("a corner must be a street crossing: both x and z on a street's centre line");
        }
        // on_line repeats with the block size and so accepts crossings outside the city as well.
        // With size 1000 and blocks of 100, x = 600 is on a line but off the ground.
        if (!city.on_ground(corner.x, corner.y)) c.fail("outside the city");
        route.corners.push_back(corner);
    }
    if (route.corners.size() < 4) corners.fail("a loop needs at least 4 corners");
    // The modulo joins the last corner to the first, so the loop closes by itself. Repeating the
    // first corner at the end of the list fails, because that pair would be the same point.
    for (std::size_t i = 0; i < route.corners.size(); ++i) {
        const glm::vec2 a = route.corners[i];
        const glm::vec2 b = route.corners[(i + 1) % route.corners.size()];
        // True when both coordinates match, which is no distance at all, or when neither does,
        // which is a diagonal. The comparison is exact, although on_line tolerates small
        // differences: corners at x = 100 and x = 100.005 both count as on the line but not as
        // sharing a street.
        if ((a.x == b.x) == (a.y == b.y)) {
            corners.fail("corners " + std::to_string(i) + " and " +
                         std::to_string((i + 1) % route.corners.size()) +
                         " must share one street: the same x or the same z, not both");
        }
    }
    route.cars = r.field("cars").integer_in(1, kMostCars);
    route.speed = r.field("speed").positive_number(30.0f);
    return route;
}

void ContentCombatReader::check_levels(const ContentReader& list, const CombatContent& combat,
                                       const std::vector<LevelRecord>& levels) {
    for (const LevelRecord& record : levels) {
        if (record.arena) {
            // A missing entry and an entry without a waveEnemy are the same error. It is reported
            // on the list, because a missing entry has no path of its own.
            const LevelCombat* fielded = combat.level(record.index);
            if (fielded == nullptr || fielded->waveEnemy.empty()) {
                list.fail("level " + std::to_string(record.index) + " (" + record.title +
                          ") is a robot battle and must name its waveEnemy");
            }
        }
        // Contract levels get no kill target; the arena brings its own waves.
        if (GameConstants::is_contract_level(record.index) || record.arena) continue;
        // Leaves out the rescue levels, which have no kill target.
        if (!record.isShootingLevel && !record.isDualLevel) continue;
        const LevelCombat* fielded = combat.level(record.index);
        // The enemy kinds are passed along because a placed enemy stores just the id of its kind.
        // A level without an entry counts as 0 and fails if its criminalCount is above that.
        // Fielding more than the target is allowed.
        const int counted = fielded != nullptr ? fielded->counted(combat.enemies) : 0;
        if (counted < record.criminalCount) {
            list.fail("level " + std::to_string(record.index) + " (" + record.title +
                      ") must field at least " + std::to_string(record.criminalCount) +
                      " enemies that count as kills; it fields " + std::to_string(counted));
        }
    }
}

}  // namespace velmaro
