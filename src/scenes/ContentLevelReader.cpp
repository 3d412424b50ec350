/*
 * Reads the level list and returns it sorted by index, having checked each level by itself and
 * then the list as a whole. read_level passes one LevelRecord through a chain of steps, and the
 * later ones depend on what the earlier ones stored: the index separates story from contract
 * levels, and the type flags decide which markers, enemies and arena a level may have.
 * check_collection then looks at what a single level can't show, such as gaps in the indices,
 * missing levels and repeated titles.
 */
#include "scenes/ContentLevelReader.hpp"

#include <algorithm>
#include <cctype>
#include <map>

#include "state/GameConstants.hpp"

namespace velmaro {

namespace {
constexpr std::size_t kLongestTitle = 40;
constexpr std::size_t kLongestObjective = 200;
constexpr std::size_t kMostSentences = 2;
constexpr float kShortestStoryTimer = 240.0f;  // the plan's 4 to 6 minutes
constexpr float kLongestStoryTimer = 360.0f;
constexpr int kMostEnemies = 100;
// The contracts page and --level offer every level up to this index.
constexpr int kLastContractLevel = 17;

bool is_story(int index) { return !GameConstants::is_contract_level(index); }

// Characters as the player sees them: UTF-8 continuation bytes do not count.
std::size_t visible_length(const std::string& text) {
    // Bytes of the form 10xxxxxx continue a character. The two bytes of "é", C3 and A9, count
    // once, because A9 & C0 is 80.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

bool ends_sentence(char c) { return c == '.' || c == '!' || c == '?'; }

// A run of . ! ? followed by a space or the end closes one sentence ("Go!?" is one).
std::size_t sentence_count(const std::string& text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!ends_sentence(text[i])) continue;
        // Just the last mark of a run can close a sentence, and a mark inside a word or number
        // doesn't: "3.5" has none. "Go!? Run." gives 2, one for the "?" before the space and one
        // for the final full stop. An abbreviation such as "No. 5" counts as a sentence end too.
        const bool run_goes_on = i + 1 < text.size() && ends_sentence(text[i + 1]);
        const bool closes =
            i + 1 == text.size() || std::isspace(static_cast<unsigned char>(text[i + 1]));
        if (!run_goes_on && closes) ++count;
    }
    return count;
}

bool mentions_number(const std::string& text, int number) {
    // Looks for the number in digits, standing alone; a number written as a word isn't found. For
    // 5 in "Beat 15 guards and 5 drones", the hit inside 15 is rejected for the digit before it,
    // and the search goes on one character later to find the second.
    const std::string digits = std::to_string(number);
    for (std::size_t at = text.find(digits); at != std::string::npos;
         at = text.find(digits, at + 1)) {
        const bool digit_before = at > 0 && std::isdigit(static_cast<unsigned char>(text[at - 1]));
        const std::size_t end = at + digits.size();
        const bool digit_after =
            end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]));
        if (!digit_before && !digit_after) return true;
    }
    return false;
}

const char* type_name(const LevelRecord& level) {
    // Reads the type flags through the record, so it gives a meaningful name after read_type has
    // accepted them.
    switch (level.level_type()) {
        case 1:
            return "a shooting level";
        case 2:
            return "a rescue level";
        default:
            return "a dual level";
    }
}
}  // namespace

std::vector<LevelRecord> ContentLevelReader::read(const ContentReader& root, const City& city) {
    root.allow_only({"levels"});
    const ContentReader list = root.field("levels");
    std::vector<LevelRecord> levels;
    for (const ContentReader& r : list.elements()) levels.push_back(read_level(r, city));
    // Has to run before the sort: it matches levels to list elements by position, which holds
    // while they are still in file order.
    check_collection(list, levels);
    std::sort(levels.begin(), levels.end(),
              [](const LevelRecord& a, const LevelRecord& b) { return a.index < b.index; });
    return levels;
}

LevelRecord ContentLevelReader::read_level(const ContentReader& r, const City& city) {
    r.allow_only({"index", "title", "form", "district", "isShootingLevel", "isRescueLevel",
                  "isDualLevel", "objectiveText", "startPosition", "pickingPosition",
                  "pickingPosition2", "destination", "criminalCount", "timerSeconds", "arena",
                  "light", "note"});
    LevelRecord level;
    // The order matters. read_enemies needs the index, the type and the objective text,
    // read_markers needs the type, and read_timer needs the index.
    read_identity(r, city, level);
    read_type(r, level);
    read_objective(r, level);
    read_markers(r, city, level);
    read_enemies(r, city, level);
    read_timer(r, level);
    if (const auto light = r.optional_field("light")) {
        level.light = light->text();
        if (level.light != "noon" && level.light != "dusk")
            r.fail_child("light", "must be \"noon\" or \"dusk\", not \"" + level.light + "\"");
    }
    if (const auto note = r.optional_field("note")) level.note = note->text();
    return level;
}

void ContentLevelReader::read_identity(const ContentReader& r, const City& city,
                                       LevelRecord& level) {
    // Gaps and repeats can't be seen from here; check_collection looks for them once the levels
    // are read.
    level.index = r.field("index").integer_in(0, 999);

    const ContentReader title = r.field("title");
    level.title = title.non_empty_text();
    if (visible_length(level.title) > kLongestTitle) {
        title.fail("longer than " + std::to_string(kLongestTitle) + " characters");
    }

    const ContentReader form = r.field("form");
    level.form =
        form.one_of({"vehicle", "robot"}) == "vehicle" ? LevelForm::Vehicle : LevelForm::Robot;
    // The form is given in the content but has to agree with is_vehicle_level. The level numbers
    // in the message are plain text, so they must be edited along with that function.
    const bool vehicle_level = GameConstants::is_vehicle_level(level.index);
    if (vehicle_level != (level.form == LevelForm::Vehicle)) {
        form.fail(std::string("level ") + std::to_string(level.index) + " is played in " +
                  (vehicle_level ? "the car and the flying car (\"vehicle\")"
                                 : "the robot and the car (\"robot\")") +
                  ": only levels 0, 4, 6 and 9 are vehicle levels");
    }

    const ContentReader district = r.field("district");
    level.district = district.identifier();
    if (city.find_district(level.district) == nullptr) {
        district.fail("unknown district \"" + level.district + "\"");
    }
}

void ContentLevelReader::read_type(const ContentReader& r, LevelRecord& level) {
    level.isShootingLevel = r.field("isShootingLevel").boolean();
    level.isRescueLevel = r.field("isRescueLevel").boolean();
    level.isDualLevel = r.field("isDualLevel").boolean();
    // Adding the flags up as 0 or 1 tells the two mistakes apart: a sum of 0 means no type, and 2
    // or 3 means too many.
    const int flags =
        int{level.isShootingLevel} + int{level.isRescueLevel} + int{level.isDualLevel};
    if (flags == 0) {
        r.fail(
            "no type flag set: one of isShootingLevel, isRescueLevel and isDualLevel must be true");
    }
    if (flags > 1) {
        r.fail(
            "more than one type flag set: exactly one of isShootingLevel, isRescueLevel and "
            "isDualLevel must be true");
    }
}

void ContentLevelReader::read_objective(const ContentReader& r, LevelRecord& level) {
    const ContentReader objective = r.field("objectiveText");
    level.objectiveText = objective.non_empty_text();
    const std::string& text = level.objectiveText;
    if (visible_length(text) > kLongestObjective) {
        objective.fail("longer than " + std::to_string(kLongestObjective) + " characters");
    }
    // Also makes the count below complete: sentence_count counts end marks, so a last sentence
    // without one would slip past the limit. back needs a text that isn't empty, hence
    // non_empty_text above.
    if (!ends_sentence(text.back())) {
        objective.fail("must end with a full stop, a question mark or an exclamation mark");
    }
    if (sentence_count(text) > kMostSentences) objective.fail("more than two sentences");
}

void ContentLevelReader::read_markers(const ContentReader& r, const City& city,
                                      LevelRecord& level) {
    level.startPosition = placed_marker(r.field("startPosition"), city);
    // Rescue and dual levels must have a first picking position and a destination. The second
    // picking position stays optional for them, which is why it passes false.
    const bool rescues = level.isRescueLevel || level.isDualLevel;
    level.pickingPosition = read_rescue_marker(r, "pickingPosition", level, city, rescues);
    level.pickingPosition2 = read_rescue_marker(r, "pickingPosition2", level, city, false);
    level.destination = read_rescue_marker(r, "destination", level, city, rescues);
}

std::optional<Marker> ContentLevelReader::read_rescue_marker(const ContentReader& r,
                                                             const char* key,
                                                             const LevelRecord& level,
                                                             const City& city, bool required) {
    const bool rescues = level.isRescueLevel || level.isDualLevel;
    const auto field = r.optional_field(key);
    if (!field) {
        // The error goes to the parent with the key's name, because an absent field has no reader
        // of its own.
        if (required) r.fail_child(key, std::string("missing: ") + type_name(level) + " needs it");
        return std::nullopt;
    }
    // A marker in a shooting level is refused, not ignored, even when its contents would be valid.
    if (!rescues) field->fail("a shooting level has no one to rescue");
    return placed_marker(*field, city);
}

void ContentLevelReader::read_enemies(const ContentReader& r, const City& city,
                                      LevelRecord& level) {
    const auto count = r.optional_field("criminalCount");
    level.criminalCount = count ? count->integer_in(0, kMostEnemies) : 0;
    // A missing count has become 0 above, so a nonzero value means that count is present and may
    // be dereferenced.
    if (level.isRescueLevel && level.criminalCount != 0) {
        count->fail("a rescue level has no enemies to defeat: leave it out or give 0");
    }
    // Covers the shooting and dual story levels. They need a count of at least 1, and their
    // objective text must state it in digits, so changing criminalCount means changing the text
    // with it.
    const bool story_fight = is_story(level.index) && !level.isRescueLevel;
    if (story_fight && level.criminalCount == 0) {
        r.fail_child("criminalCount", std::string(count ? "must be at least 1" : "missing") + ": " +
                                          type_name(level) + " needs an enemy count");
    }
    if (story_fight && !mentions_number(level.objectiveText, level.criminalCount)) {
        r.fail_child("objectiveText", "does not tell the player the enemy count " +
                                          std::to_string(level.criminalCount));
    }

    // The arena and the contract shooting level go together both ways: each without the other is
    // an error.
    const bool battle = !is_story(level.index) && level.isShootingLevel;
    const auto arena = r.optional_field("arena");
    if (arena && !battle) arena->fail("only a contract shooting level is a robot battle");
    if (!arena && battle) {
        r.fail_child("arena", "missing: a contract shooting level gets its enemies in waves");
    }
    if (!arena) return;
    level.arena = read_arena(*arena, city);
    // Undoes the + 1 from read_arena. A waveSize of 3 to 5 is stored as 3 and 6, so a
    // criminalCount of 3, 4 or 5 is accepted. A count that was left out is 0 here and fails, since
    // the minimum is at least 1.
    const int largest = level.arena->maximumEnemiesToSpawn - 1;
    if (level.criminalCount < level.arena->minimumEnemiesToSpawn || level.criminalCount > largest) {
        r.fail_child("criminalCount", "must be a wave size, from " +
                                          std::to_string(level.arena->minimumEnemiesToSpawn) +
                                          " to " + std::to_string(largest));
    }
}

ArenaWaves ContentLevelReader::read_arena(const ContentReader& r, const City& city) {
    r.allow_only({"waveSize", "spawnPositions"});
    const ContentReader wave = r.field("waveSize");
    wave.allow_only({"min", "max"});
    ArenaWaves arena;
    arena.minimumEnemiesToSpawn = wave.field("min").integer_in(1, kMostEnemies);
    // The smallest size just read is the lower bound, so max can't fall below min; equal values
    // give waves of one fixed size.
    const int largest = wave.field("max").integer_in(arena.minimumEnemiesToSpawn, kMostEnemies);
    arena.maximumEnemiesToSpawn = largest + 1;  // the wave draw excludes its upper bound

    const ContentReader spawns = r.field("spawnPositions");
    for (const ContentReader& s : spawns.elements())
        arena.spawnPositions.push_back(placed_marker(s, city));
    // Each wave avoids the points of the previous one, so there must be more points than robots.
    if (arena.spawnPositions.size() <= static_cast<std::size_t>(largest)) {
        spawns.fail("needs more than " + std::to_string(largest) +
                    " points: a wave avoids the points of the wave before");
    }
    return arena;
}

void ContentLevelReader::read_timer(const ContentReader& r, LevelRecord& level) {
    const auto timer = r.optional_field("timerSeconds");
    // A contract level leaves here with timer_seconds untouched, and giving it a timer is an
    // error.
    if (!is_story(level.index)) {
        if (timer) timer->fail("a contract level runs no timer");
        return;
    }
    if (!timer) r.fail_child("timerSeconds", "missing: every story level runs the level timer");
    level.timer_seconds = timer->number_in(kShortestStoryTimer, kLongestStoryTimer);
}

Marker ContentLevelReader::placed_marker(const ContentReader& r, const City& city) {
    const Marker marker = r.marker();
    // A marker can be well formed and still lie where the city allows no placement. The start, the
    // rescue markers and the arena's spawn points pass through here, so they share this test.
    const std::string problem = city.placement_problem(marker.position);
    if (!problem.empty()) r.fail_child("position", problem);
    return marker;
}

void ContentLevelReader::check_collection(const ContentReader& list,
                                          const std::vector<LevelRecord>& levels) {
    std::vector<int> indices;
    for (const LevelRecord& l : levels) indices.push_back(l.index);
    // Comes before the size checks, which rely on it: once the indices have no gaps, the number of
    // levels alone tells which ones exist.
    list.require_contiguous_indices(indices);
    // TotalLevels is the index of the last story level, not their number, hence the + 1.
    const auto story_levels = static_cast<std::size_t>(GameConstants::TotalLevels) + 1;
    if (levels.size() < story_levels) {
        list.fail("only " + std::to_string(levels.size()) + " levels: the story levels 0 to " +
                  std::to_string(GameConstants::TotalLevels) + " must all exist");
    }
    if (levels.size() < static_cast<std::size_t>(kLastContractLevel) + 1) {
        list.fail("only " + std::to_string(levels.size()) + " levels: the contract levels " +
                  std::to_string(GameConstants::TotalLevels + 1) + " to " +
                  std::to_string(kLastContractLevel) + " must all exist");
    }
    const std::vector<ContentReader> items = list.elements();
    std::map<std::string, std::size_t> titles;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // emplace keeps the entry that is already there, so it->second is the position of the
        // first level with this title. The later level gets the error and the earlier one is named
        // in it. Titles have to match exactly to count as the same.
        const auto [it, fresh] = titles.emplace(levels[i].title, i);
        if (!fresh) items[i].fail_child("title", "same title as " + items[it->second].path());
    }
}

}  // namespace velmaro
