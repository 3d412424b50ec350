/*
 * Reads the bot's limits from its JSON file, checking each value's range as it is read, and
 * derives clumsier or sharper variants from a loaded set.
 */
#include "autoplay/HumanLimits.hpp"

#include "scenes/ContentReader.hpp"

namespace velmaro {

HumanLimits HumanLimits::load(const std::filesystem::path& content_dir) {
    const std::filesystem::path path = content_dir / kFile;
    const nlohmann::json doc = ContentReader::parse_file(path);
    const ContentReader r(kFile, doc);
    // A new limit needs its key here as well as a line below, or the file that sets it is refused.
    r.allow_only({"reactionTime", "turnRate", "aimError", "aimErrorPerMetre", "aimWobble",
                  "sightRange", "viewCone", "memory", "burst", "burstPause", "retreatHealth",
                  "fightRange", "keepAway"});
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
    return l;
}

HumanLimits HumanLimits::scaled(float reaction_factor, float aim_factor) const {
    HumanLimits l = *this;
    l.reactionTime *= reaction_factor;
    l.aimError *= aim_factor;
    l.aimErrorPerMetre *= aim_factor;
    return l;
}

}  // namespace velmaro
