// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "desktop/hud/CardKeys.hpp"
#include "desktop/input/InputMapper.hpp"
#include "engine/ui/Text.hpp"
#include "game/PlayedLevelKit.hpp"

namespace {

using velmaro::desktop::CardKeys;
using velmaro::desktop::InputMapper;

std::string line(const std::string& text) {
    const InputMapper keys;
    return CardKeys(keys).line(text);
}

std::string joined(std::initializer_list<const char*> items) {
    std::string out;
    for (const char* item : items)
        out += (out.empty() ? "" : CardKeys::kSeparator) + std::string(item);
    return out;
}

TEST(CardKeys, NameTheBoundKeysOfTheControlsACardSpeaksOf) {
    struct Case {
        const char* text;
        std::string keys;
    };
    const Case cases[] = {
        {"Use the stick to walk to the glowing marker.", joined({"W A S D / arrows: move"})},
        {"Drag on the right side of the screen to look around.",
         joined({"drag / right mouse button: look around"})},
        {"Now press FLY to take off.", joined({"G: fly / land"})},
        {"You are flying! The FLY button lands you again.", joined({"G: fly / land"})},
        // The flight card names the climb keys beside the stick's.
        {"Steer with the stick while you fly.",
         joined({"W A S D / arrows: move", "Space / C: climb / descend"})},
        {"Fly to the marker on the roof of Corner Flats.", joined({"Space / C: climb / descend"})},
        // In the order the card names them, each once.
        {"Press FLY to take off and again to land.", joined({"G: fly / land"})},
        {"Hold BOOST, then press LAND.", joined({"B: boost (hold)", "2: land"})},
        {"Walk with the stick, look around by dragging.",
         joined({"W A S D / arrows: move", "drag / right mouse button: look around"})},
        {"Press PICK UP next to a person to carry them.", joined({"E: pick up"})},
        {"Press TAKE OFF to turn into the flying car.", joined({"3: take off"})},
        // Labels count in capitals and as whole words only.
        {"Learn to walk and fly, then carry them to the hospital pad.", ""},
        {"FLYING HIGH", ""},
        {"LEVEL FAILED", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(line(c.text), c.keys) << c.text;
}

TEST(CardKeys, TheFirstLevelsObjectiveNamesTheKeysItNeeds) {
    const InputMapper keys;
    const CardKeys cards(keys);
    EXPECT_EQ(cards.objective_line(0), joined({"W A S D / arrows: drive, steer the jet",
                                               "3: take off", "B: boost (hold)", "2: land"}));
    EXPECT_EQ(cards.objective_line(3), "");
}

TEST(CardKeys, TheLineGoesBeneathTheCardOrAboveItAtTheWindowsFoot) {
    const glm::vec2 window{1280, 720};
    const engine::ScreenRect block{{500, 300}, {200, 40}};
    const engine::ScreenRect below = CardKeys::place(block, {100, 20}, window, 4);
    EXPECT_EQ(below.min, glm::vec2(550, 344));
    const engine::ScreenRect low{{500, 690}, {200, 26}};
    EXPECT_EQ(CardKeys::place(low, {100, 20}, window, 4).min, glm::vec2(550, 666));
    // A line wider than the room beside the card stays on the window.
    const engine::ScreenRect edge{{0, 100}, {60, 20}};
    EXPECT_EQ(CardKeys::place(edge, {300, 20}, window, 4).min.x, 0.0f);
}

// Every card of the first two levels (the controls overlays, the tutorial's instructions and
// hints, the objective) that speaks of the stick, dragging or pressing a button gets a line.
class CardKeysInTheGame : public velmaro::played_level::PlayedLevel,
                          public ::testing::WithParamInterface<int> {};

bool speaks_of_a_control(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* word : {"stick", "drag", "swipe", "press", "button", "touch"}) {
        if (text.find(word) != std::string::npos) return true;
    }
    return false;
}

TEST_P(CardKeysInTheGame, EveryCardNamingAControlGetsItsKeys) {
    start_level(GetParam());
    frames(5);
    int cards = 0;
    for (const engine::Text* t : scene().find_components<engine::Text>(true)) {
        if (!speaks_of_a_control(t->text)) continue;
        ++cards;
        EXPECT_NE(line(t->text), "") << t->text;
    }
    // And the instructions the tutorial shows in turn.
    for (const auto& mission : content().missions.levels) {
        for (const std::string& text : mission.texts) {
            if (!speaks_of_a_control(text)) continue;
            EXPECT_NE(line(text), "") << text;
        }
    }
    EXPECT_GE(cards, 3);
}

INSTANTIATE_TEST_SUITE_P(FirstLevels, CardKeysInTheGame, ::testing::Values(0, 1));

}  // namespace

#endif  // VELMARO_HAS_DESKTOP
