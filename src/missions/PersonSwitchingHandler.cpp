/*
 * Looks up the current level in a fixed table and swaps the lying person or persons for the
 * carried one. The table holds member pointers, so one shared set of rows serves any instance.
 */
#include "missions/PersonSwitchingHandler.hpp"

#include <array>

#include "level/HudGroups.hpp"
#include "state/GameConstants.hpp"

namespace velmaro {

using hud::set_active;

namespace {

using H = PersonSwitchingHandler;
using Row = H::Row;

// The first number is the level index and the member names follow the scene's numbering: level 9
// hides level1LyingPerson and shows level1PersonInHand. A null second entry means one person lies
// there.
constexpr std::array<Row, 12> kRows{{
    {1, {&H::level2LyingPerson, nullptr}, &H::level2PersonInHand},
    {2, {&H::level5LyingPerson, nullptr}, &H::level5PersonInHand},
    {4, {&H::level3LyingPerson, nullptr}, &H::level3PersonInHand},
    {6, {&H::level4LyingPerson, nullptr}, &H::level4PersonInHand},
    {7, {&H::level6LyingPerson, nullptr}, &H::level6PersonInHand},
    {9, {&H::level1LyingPerson, nullptr}, &H::level1PersonInHand},
    {11, {&H::level8LyingPerson, nullptr}, &H::level8PersonInHand},
    {12, {&H::level9LyingPerson, nullptr}, &H::level9PersonInHand},
    {13, {&H::level13LyingPerson, nullptr}, &H::level13PersonInHand},
    {14, {&H::level14LyingPerson1, &H::level14LyingPerson2}, &H::level14PersonInHand},
    {15, {&H::level15LyingPerson1, &H::level15LyingPerson2}, &H::level15PersonInHand},
    {16, {&H::level16LyingPerson1, &H::level16LyingPerson2}, &H::level16PersonInHand},
}};

}  // namespace

// Levels missing from the table, such as 3 or 5, give null, and SwitchPersons then changes nothing
// but currentLevel.
const PersonSwitchingHandler::Row* PersonSwitchingHandler::row_of(int level) {
    for (const Row& row : kRows) {
        if (row.level == level) return &row;
    }
    return nullptr;
}

void PersonSwitchingHandler::SwitchPersons() {
    currentLevel = GameConstants::currentLevel;
    const Row* row = row_of(currentLevel);
    if (row == nullptr) return;
    for (Person H::*lying : row->lying) {
        if (lying != nullptr) set_active(this->*lying, false);
    }
    set_active(this->*row->inHand, true);
}

// Concerns level 14's carried person alone, whatever the current level is.
void PersonSwitchingHandler::HidePersonInHand() { set_active(level14PersonInHand, false); }

}  // namespace velmaro
