#pragma once
// Swaps the person lying at the pick-up spot for the one in the robot's hands (or in the
// vehicle). The person models carry the scene's own numbering, which is not the level index.

#include <array>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace velmaro {

class PersonSwitchingHandler : public engine::Component {
public:
    using Person = engine::Ref<engine::GameObject>;

    Person level1LyingPerson, level2LyingPerson, level3LyingPerson, level4LyingPerson,
        level5LyingPerson, level6LyingPerson, level7LyingPerson, level8LyingPerson,
        level9LyingPerson, level10LyingPerson, level11LyingPerson, level12LyingPerson,
        level13LyingPerson;
    Person level14LyingPerson1, level14LyingPerson2, level15LyingPerson1, level15LyingPerson2,
        level16LyingPerson1, level16LyingPerson2;
    Person level1PersonInHand, level2PersonInHand, level3PersonInHand, level4PersonInHand,
        level5PersonInHand, level6PersonInHand, level7PersonInHand, level8PersonInHand,
        level9PersonInHand, level10PersonInHand, level11PersonInHand, level12PersonInHand,
        level13PersonInHand, level14PersonInHand, level15PersonInHand, level16PersonInHand;
    int currentLevel = 0;

    // Per level index: the person (or two) lying at its spot and the person carried away.
    struct Row {
        int level;
        std::array<Person PersonSwitchingHandler::*, 2> lying;
        Person PersonSwitchingHandler::*inHand;
    };
    // The row of a level index, or none for a level without a rescue.
    static const Row* row_of(int level);

    // Bound in scene data to the pick-up's grab moment.
    void SwitchPersons();
    // Bound in scene data to an animation.
    void HidePersonInHand();
};

}  // namespace velmaro
