#pragma once
// Gives its object's SoundPlayer a clip made in the background (BackgroundClips): the player
// holds a stand-in until then, and asking it to play is what asks for the clip. A player that
// is playing when the clip arrives starts it from the beginning; one that is not keeps it for
// its next play. Then the component steps out of the frame.

#include <string>

#include "engine/audio/BackgroundClips.hpp"
#include "engine/core/Component.hpp"

namespace engine {

class PendingClip : public Component {
public:
    PendingClip(std::string name, BackgroundClips::Factory make)
        : name_(std::move(name)), make_(std::move(make)) {}

    const std::string& name() const { return name_; }

    void awake() override;
    void update() override;

private:
    // True once nothing more is to come.
    bool take();

    std::string name_;
    BackgroundClips::Factory make_;
};

}  // namespace engine
