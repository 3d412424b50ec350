#pragma once
// Reads content/missions.json: one entry per level, naming its opening and the props, routes,
// timings and camera that opening needs. Each opening kind states what it needs once, in a
// table; a missing or unknown name, a route that goes nowhere, a fade that could never end or
// a mission that does not fit its level (a rescue opening without a pick-up spot, a gang
// opening without a second civilian, a battle without an arena) is a content error naming
// the file, the JSON path and the fault.

#include <vector>

#include "scenes/Content.hpp"
#include "scenes/ContentReader.hpp"

namespace velmaro {

class ContentMissionReader {
public:
    static MissionContent read(const ContentReader& root, const City& city,
                               const std::vector<LevelRecord>& levels);

    // The name of an opening kind as the file writes it.
    static const char* opening_name(Opening kind);

private:
    static LevelMission read_level(const ContentReader& r, const City& city,
                                   const std::vector<LevelRecord>& levels);
};

}  // namespace velmaro
