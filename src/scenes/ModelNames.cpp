/*
 * Maps loosely written model names to canonical ones. resolve() normalises the name and tries four
 * matches in turn: a whole canonical name, a whole alias, the longest canonical name it starts
 * with, and the longest alias it starts with. Both tables are built on first use and shared by
 * later calls.
 */
#include "scenes/ModelNames.hpp"

#include <cctype>
#include <map>

namespace velmaro {

namespace {

// Other names the scenes may use, normalised, and the model they mean.
const std::map<std::string, std::string>& aliases() {
    // Keys must be written already normalised, since they are compared as they stand: "fire_truck"
    // as a key would never match. The values are returned unchecked, so each has to be an entry of
    // canonical().
    static const std::map<std::string, std::string> map = {
        {"transferrobo", "robot_car_morph"},
        {"robotmorph", "robot_car_morph"},
        {"convertedcar", "car_jet_morph"},
        {"carmorph", "car_jet_morph"},
        {"jetmorph", "car_jet_morph"},
        {"flyingcar", "jet"},
        {"groundcar", "car"},
        {"playercar", "car"},
        {"civilian", "person"},
        {"pedestrian", "person"},
        {"injuredperson", "person"},
        {"resident", "person"},
        {"npc", "person"},
        {"criminal", "enemy"},
        {"robber", "enemy"},
        {"gangster", "enemy"},
        {"enemyjet", "enemy_aircraft"},
        {"enemyplane", "enemy_aircraft"},
        {"aircraft", "enemy_aircraft"},
        {"drone", "enemy_aircraft"},
        {"sedan", "traffic_car"},
        {"traffic", "traffic_car"},
        {"firetruck", "fire_engine"},
        {"fuelpump", "petrol_pump"},
        {"gaspump", "petrol_pump"},
        {"spot", "marker"},
        {"waypoint", "marker"},
        {"pickupmarker", "pickup_spot"},
        {"pickup", "pickup_spot"},
        {"dropspot", "destination"},
        {"destinationmarker", "destination"},
        {"dropoff", "destination"},
        {"conversionzone", "transform_zone"},
        {"conversion", "transform_zone"},
        {"rocket", "missile"},
        {"bullet", "shell"},
        {"gun", "minigun"},
        {"wreck", "robot_wreck"},
        {"robotdeathscene", "robot_wreck"},
        {"lamp", "street_lamp"},
        {"box", "crate"},
    };
    return map;
}

}  // namespace

const std::vector<std::string>& ModelNames::canonical() {
    // The order does not matter to resolve(), which compares lengths to choose between prefixes.
    static const std::vector<std::string> names = {"robot",         "robot_car_morph",
                                                   "car",           "jet",
                                                   "car_jet_morph", "person",
                                                   "enemy",         "enemy_aircraft",
                                                   "traffic_car",   "ambulance",
                                                   "fire_engine",   "petrol_pump",
                                                   "marker",        "pickup_spot",
                                                   "destination",   "transform_zone",
                                                   "arrow",         "missile",
                                                   "shell",         "minigun",
                                                   "robot_wreck",   "tree",
                                                   "street_lamp",   "crate"};
    return names;
}

std::string ModelNames::normalize(std::string_view name) {
    std::string out;
    for (char c : name) {
        // The cast matters: std::isalnum is undefined for a negative char, which bytes outside
        // ASCII can be.
        if (std::isalnum(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

std::optional<std::string> ModelNames::resolve(std::string_view name) {
    const std::string key = normalize(name);
    std::string found;
    std::size_t best = 0;
    for (const std::string& canonical_name : canonical()) {
        const std::string n = normalize(canonical_name);
        if (n == key) return canonical_name;
        // The longest prefix wins: "car_jet_morph_2" starts with both "car" and "carjetmorph" and
        // resolves to "car_jet_morph".
        if (key.starts_with(n) && n.size() > best) {
            best = n.size();
            found = canonical_name;
        }
    }
    // Whole aliases go before the prefix found above; otherwise "enemy_jet" would stop at "enemy"
    // instead of reaching "enemy_aircraft".
    if (auto a = aliases().find(key); a != aliases().end()) return a->second;
    if (found.empty()) {
        // Alias prefixes count only when no canonical name fits the start: "fire_truck_2" becomes
        // "firetruck2", which no canonical name begins, so the alias "firetruck" gives
        // "fire_engine".
        for (const auto& [alias, canonical_name] : aliases()) {
            if (key.starts_with(alias) && alias.size() > best) {
                best = alias.size();
                found = canonical_name;
            }
        }
    }
    if (found.empty()) return std::nullopt;
    return found;
}

}  // namespace velmaro
