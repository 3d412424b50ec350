#pragma once
// Names the screen or dialog an object group is, so that scripts and tests can ask which
// screen is showing and which dialogs are open.

#include <string>

#include "engine/core/Component.hpp"

namespace velmaro {

class ScreenMarker : public engine::Component {
public:
    enum class Kind { Screen, Dialog };

    ScreenMarker(Kind kind, std::string name) : kind(kind), name(std::move(name)) {}

    Kind kind;
    std::string name;
};

}  // namespace velmaro
