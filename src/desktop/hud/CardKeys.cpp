/*
 * Turns a card's words, or a level's number, into one line of key hints. Both ways gather controls
 * from a fixed table, ask the mapper for the keys bound to each, drop empty or repeated hints and
 * join the rest with a separator. For a card's text the phrases are searched one by one and then
 * put in reading order; for a level the table's own order stands. Nothing is cached between calls,
 * so the bindings are asked for again each time.
 */
#include "desktop/hud/CardKeys.hpp"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

namespace velmaro::desktop {

namespace {

enum class Source { move, look, climb, action };

// One hint before its keys are known. The source decides where the keys come from, and the
// operation is read for actions alone.
struct Control {
    Source source;
    const char* what;
    const char* operation = "";  // the handler an action's key presses
};

struct Phrase {
    const char* words;
    bool label;  // a button's label: matched in capitals and as whole words
    Control control;
};

// What the cards' words stand for on a desktop.
const Phrase kPhrases[] = {
    {"stick", false, {Source::move, "move"}},
    {"drag", false, {Source::look, "look around"}},
    {"look around", false, {Source::look, "look around"}},
    {"swipe", false, {Source::look, "look around"}},
    {"touch pad", false, {Source::look, "look around"}},
    // The flight's cards: the robot climbs by looking up, which the climb keys do.
    {"while you fly", false, {Source::climb, "climb / descend"}},
    {"Fly to", true, {Source::climb, "climb / descend"}},
    {"FLY", true, {Source::action, "fly / land", "flyButtonPressed"}},
    {"TAKE OFF", true, {Source::action, "take off", "FlyingCarPressed"}},
    {"BOOST", true, {Source::action, "boost (hold)", "JetBoostPressed"}},
    {"LAND", true, {Source::action, "land", "GroundCarActivePressed"}},
    {"PICK UP", true, {Source::action, "pick up", "pickUpButtonPressed"}},
    {"FIRE", true, {Source::action, "fire (hold)", "fireButtonPressed"}},
    {"ROCKET", true, {Source::action, "rocket", "rocketFireButtonPressed"}},
    {"WEAPON", true, {Source::action, "weapon", "equipWeaponButtonPressed"}},
    {"TO CAR", true, {Source::action, "to car", "SwitchJetModePressed"}},
    {"TO ROBOT", true, {Source::action, "to robot", "SwitchRobotModePressed"}},
};

// The keys a level's objective card names, for the levels a newcomer meets first.
struct ObjectiveKeys {
    int level;
    std::vector<Control> controls;
};

// Built on the first call and shared afterwards. A level without an entry simply yields an empty
// line.
const std::vector<ObjectiveKeys>& objective_keys() {
    // Sky Patrol: drive to the zone, take off, and the jet, which fires by itself, steered
    // and boosted after the raiders.
    static const std::vector<ObjectiveKeys> table{
        {0,
         {{Source::move, "drive, steer the jet"},
          {Source::action, "take off", "FlyingCarPressed"},
          {Source::action, "boost (hold)", "JetBoostPressed"},
          {Source::action, "land", "GroundCarActivePressed"}}},
    };
    return table;
}

// Digits count too, so a label directly followed by a number is not a whole word. The cast matters
// because the character functions are undefined for negative char values.
bool letter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Where the phrase first stands in the text, or npos.
std::size_t find(std::string_view text, const Phrase& phrase) {
    const std::string_view words = phrase.words;
    if (!phrase.label) {
        // Plain phrases match inside longer words and in either case, so "stick" is found in
        // "Joystick" and "drag" in "Dragging".
        const auto at = std::search(text.begin(), text.end(), words.begin(), words.end(),
                                    [](char a, char b) { return lower(a) == lower(b); });
        return at == text.end() ? std::string_view::npos
                                : static_cast<std::size_t>(at - text.begin());
    }
    // A hit inside a longer word does not end the search: in "ISLAND: LAND" the first LAND fails
    // because an S precedes it, and the second one is returned.
    for (std::size_t at = text.find(words); at != std::string_view::npos;
         at = text.find(words, at + 1)) {
        const std::size_t end = at + words.size();
        const bool starts = at == 0 || !letter(text[at - 1]);
        const bool ends = end == text.size() || !letter(text[end]);
        if (starts && ends) return at;
    }
    return std::string_view::npos;
}

std::string join(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) {
        // The separator goes in front of every item but the first, so none trails at the end.
        out += (out.empty() ? "" : CardKeys::kSeparator) + item;
    }
    return out;
}

std::string item(const InputMapper& keys, const Control& control) {
    std::string bound;
    switch (control.source) {
        case Source::move:
            bound = InputMapper::kMoveKeys;
            break;
        case Source::look:
            bound = InputMapper::kLookMouse;
            break;
        case Source::climb:
            bound = keys.climb_keys();
            break;
        case Source::action:
            bound = keys.keys_for(control.operation);
            break;
    }
    // An action with no key bound gives an empty string, which add() drops, so the line never
    // shows a description without its key.
    return bound.empty() ? "" : bound + ": " + control.what;
}

void add(std::vector<std::string>& items, std::string item) {
    // Compares the finished text, so "drag" and "swipe" in one card give a single look hint, while
    // the same keys with different descriptions remain separate. The first occurrence sets the
    // place.
    if (!item.empty() && std::find(items.begin(), items.end(), item) == items.end())
        items.push_back(std::move(item));
}

}  // namespace

std::string CardKeys::line(std::string_view text) const {
    // Each phrase is noted once, at its first match. The pointers stay valid because the table is
    // static.
    std::vector<std::pair<std::size_t, const Phrase*>> found;
    for (const Phrase& phrase : kPhrases) {
        if (const std::size_t at = find(text, phrase); at != std::string_view::npos)
            found.emplace_back(at, &phrase);
    }
    // Puts table order into text order: in "Tap FLY, then drag" the table meets drag first, but
    // FLY stands at 4 and drag at 14, so the flying hint leads. Ties keep the table's order.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> items;
    for (const auto& [at, phrase] : found) add(items, item(keys_, phrase->control));
    return join(items);
}

std::string CardKeys::objective_line(int level) const {
    std::vector<std::string> items;
    for (const ObjectiveKeys& keys : objective_keys()) {
        if (keys.level != level) continue;
        for (const Control& control : keys.controls) add(items, item(keys_, control));
    }
    return join(items);
}

engine::ScreenRect CardKeys::place(const engine::ScreenRect& block, glm::vec2 size,
                                   glm::vec2 window, float gap) {
    // The upper bound is held at zero because std::clamp needs its low bound not to exceed its
    // high one; a line wider than the window therefore starts at the left edge.
    const float x =
        std::clamp(block.center().x - size.x * 0.5f, 0.0f, std::max(0.0f, window.x - size.x));
    float y = block.max().y + gap;
    if (y + size.y > window.y) y = std::max(0.0f, block.min.y - gap - size.y);
    return {{x, y}, size};
}

}  // namespace velmaro::desktop
