/*
 * Reads the bot profiles from the content file and hands out one of them, or the list of their
 * names. Both ways in go through the same full read, so a bad value in one profile stops the
 * loading of any other. The file is read again on each call; nothing is cached.
 */
#include "autoplay/HumanLimits.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "scenes/ContentReader.hpp"

namespace velmaro {

namespace {
HumanLimits read_profile(const ContentReader& r) {
    // A new limit needs its name in this list as well as a line below. "name" is listed although
    // read_profiles is what reads it.
    r.allow_only({"name", "reactionTime", "turnRate", "aimError", "aimErrorPerMetre", "aimWobble",
                  "sightRange", "viewCone", "memory", "burst", "burstPause", "retreatHealth",
                  "fightRange", "keepAway", "knowsTheCity"});
    HumanLimits l;
    l.reactionTime = r.field("reactionTime").number_in(0.0f, 5.0f);
    l.turnRate = r.field("turnRate").positive_number(3600.0f);
    l.aimError = r.field("aimError").number_in(0.0f, 45.0f);
    l.aimErrorPerMetre = r.field("aimErrorPerMetre").number_in(0.0f, 5.0f);
    l.aimWobble = r.field("aimWobble").positive_number(10.0f);
    l.sightRange = r.field("sightRange").positive_number(2000.0f);
    l.viewCone = r.field("viewCone").positive_number(180.0f);
    l.memory = r.field("memory").number_in(0.0f, 120.0f);
    l.burst = r.field("burst").positive_number(30.0f);
    l.burstPause = r.field("burstPause").number_in(0.0f, 30.0f);
    l.retreatHealth = r.field("retreatHealth").number_in(0.0f, 1.0f);
    l.fightRange = r.field("fightRange").positive_number(500.0f);
    l.keepAway = r.field("keepAway").number_in(0.0f, 100.0f);
    l.knowsTheCity = r.field("knowsTheCity").boolean();
    return l;
}

// Every profile read and checked, by name, in the file's order.
std::vector<std::pair<std::string, HumanLimits>> read_profiles(
    const std::filesystem::path& content_dir) {
    const nlohmann::json doc = ContentReader::parse_file(content_dir / HumanLimits::kFile);
    const ContentReader r(HumanLimits::kFile, doc);
    r.allow_only({"profiles"});
    const ContentReader list = r.field("profiles");
    std::vector<std::pair<std::string, HumanLimits>> profiles;
    for (const ContentReader& p : list.elements()) {
        std::string name = p.field("name").identifier();
        const bool repeated = std::any_of(profiles.begin(), profiles.end(),
                                          [&](const auto& known) { return known.first == name; });
        // Names must be unique because load returns the first match, and a second profile of the
        // same name could never be reached.
        if (repeated) p.field("name").fail("the profile \"" + name + "\" is named twice");
        profiles.emplace_back(std::move(name), read_profile(p));
    }
    const bool has_default = std::any_of(profiles.begin(), profiles.end(), [](const auto& p) {
        return p.first == HumanLimits::kDefaultProfile;
    });
    // The default profile is required even when the caller asks for another, since load falls back
    // on that name when none is given.
    if (!has_default) {
        list.fail(std::string("no profile is named \"") + HumanLimits::kDefaultProfile + "\"");
    }
    return profiles;
}
}  // namespace

HumanLimits HumanLimits::load(const std::filesystem::path& content_dir,
                              const std::string& profile) {
    std::string names;
    for (auto& [name, limits] : read_profiles(content_dir)) {
        if (name == profile) return limits;
        // Gathered only for the error message: after "default" and one named "slow" it holds
        // "default, slow".
        names += (names.empty() ? "" : ", ") + name;
    }
    throw std::invalid_argument("there is no bot profile \"" + profile + "\" in " + kFile +
                                " (the profiles are " + names + ")");
}

std::vector<std::string> HumanLimits::profile_names(const std::filesystem::path& content_dir) {
    std::vector<std::string> names;
    for (auto& profile : read_profiles(content_dir)) names.push_back(profile.first);
    return names;
}

HumanLimits HumanLimits::scaled(float reaction_factor, float aim_factor) const {
    HumanLimits l = *this;
    l.reactionTime *= reaction_factor;
    // Both parts of the aim error take the factor, so the error grows in the same proportion at
    // every distance. With 0.8 degrees and 0.05 a metre, 20 m gives 1.8 degrees; a factor of 1.5
    // makes them 1.2 and 0.075, which gives 2.7.
    l.aimError *= aim_factor;
    l.aimErrorPerMetre *= aim_factor;
    return l;
}

}  // namespace velmaro
