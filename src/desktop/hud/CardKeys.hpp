#pragma once
// The line of keys the desktop shows beneath a card whose text speaks of a phone's controls
// (the stick, dragging on the screen, a button by its label), and beneath the objective of a
// level whose first minutes need a few keys. The cards keep their own words; the line is the
// desktop's addition. Which words name which control, and which levels' objectives name keys,
// is the one table in CardKeys.cpp; the keys themselves come from the InputMapper's bindings.

#include <glm/vec2.hpp>
#include <string>
#include <string_view>

#include "desktop/input/InputMapper.hpp"
#include "engine/ui/Widget.hpp"

namespace velmaro::desktop {

class CardKeys {
public:
    explicit CardKeys(const InputMapper& keys) : keys_(keys) {}

    // "G: fly / land  ·  W A S D / arrows: move" for the controls the text names, in the order
    // it names them; empty when it names none.
    std::string line(std::string_view text) const;
    // The keys the level's objective card shows; empty for a level that needs none named.
    std::string objective_line(int level) const;

    static constexpr const char* kSeparator = "  \u00b7  ";

    // Where a key line of `size` goes for a card's text block: just beneath it, centred on
    // it and kept on the window, or just above it when the window ends first.
    static engine::ScreenRect place(const engine::ScreenRect& block, glm::vec2 size,
                                    glm::vec2 window, float gap);

private:
    const InputMapper& keys_;
};

}  // namespace velmaro::desktop
