#pragma once
// Reads tuning.json: the values a designer turns to change how the robot, its flight, the
// bars of the HUD, the morphs and the weapons feel.

#include "scenes/Content.hpp"
#include "scenes/ContentReader.hpp"

namespace velmaro {

class ContentTuningReader {
public:
    static Tuning read(const ContentReader& root);

private:
    static Tuning::Robot read_robot(const ContentReader& r);
    static Tuning::Flight read_flight(const ContentReader& r);
    static Tuning::Stamina read_stamina(const ContentReader& r);
};

}  // namespace velmaro
