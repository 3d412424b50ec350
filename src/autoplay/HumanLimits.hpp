#pragma once
// What keeps the player bot human: how fast it reacts, how fast it can swing the view, how
// well it aims and how far it sees, with the habits of its trigger finger. All of it lives
// in content/autoplay.json as named profiles (the seasoned player, a slowed one, a newcomer),
// so a slower or clumsier bot is a change of data.

#include <filesystem>
#include <string>
#include <vector>

namespace velmaro {

struct HumanLimits {
    static constexpr const char* kFile = "autoplay.json";
    static constexpr const char* kDefaultProfile = "default";

    float reactionTime = 0.25f;     // seconds from a change on screen to the hand moving
    float turnRate = 200.0f;        // degrees a second the view can swing at most
    float aimError = 0.8f;          // degrees off at point blank
    float aimErrorPerMetre = 0.05f; // and this much more for each metre to the target
    float aimWobble = 0.6f;         // seconds a given aim error lasts before it drifts anew
    float sightRange = 140.0f;      // metres within which an enemy on screen is noticed
    float viewCone = 70.0f;         // degrees either side of the view's centre on screen
    float memory = 6.0f;            // seconds an enemy out of sight is still remembered
    float burst = 1.6f;             // seconds the trigger is held
    float burstPause = 0.35f;       // seconds between bursts
    float retreatHealth = 0.3f;     // health share below which it backs off to recover
    float fightRange = 30.0f;       // metres it closes to before it stands and shoots
    float keepAway = 9.0f;          // metres it keeps from an enemy
    // Knows the city as a regular does: where the squares are that the flying car cannot
    // fly over. Without it a square is known only once the car has been caught in it.
    bool knowsTheCity = true;

    // The named profile; ContentError naming the file and the field on a bad value, and
    // std::invalid_argument listing the profiles when there is none of that name.
    static HumanLimits load(const std::filesystem::path& content_dir,
                            const std::string& profile = kDefaultProfile);
    // The profiles' names in the file's order (the file checked as load checks it).
    static std::vector<std::string> profile_names(const std::filesystem::path& content_dir);
    // Slower hands: the reaction time and the aim error times these factors.
    HumanLimits scaled(float reaction_factor, float aim_factor) const;
    // The aim error, in degrees, at this distance.
    float aim_error_at(float metres) const { return aimError + aimErrorPerMetre * metres; }
};

}  // namespace velmaro
