#pragma once
// Reads levels.json: one record per level, checked against the rules every level obeys (one
// type flag, the markers its type needs, a timer for story levels only) and against the city
// its markers stand in.

#include <vector>

#include "scenes/Content.hpp"
#include "scenes/ContentReader.hpp"

namespace velmaro {

class ContentLevelReader {
public:
    static std::vector<LevelRecord> read(const ContentReader& root, const City& city);

private:
    static LevelRecord read_level(const ContentReader& r, const City& city);
    static void read_identity(const ContentReader& r, const City& city, LevelRecord& level);
    static void read_type(const ContentReader& r, LevelRecord& level);
    static void read_objective(const ContentReader& r, LevelRecord& level);
    static void read_markers(const ContentReader& r, const City& city, LevelRecord& level);
    static std::optional<Marker> read_rescue_marker(const ContentReader& r, const char* key,
                                                    const LevelRecord& level, const City& city,
                                                    bool required);
    static void read_enemies(const ContentReader& r, const City& city, LevelRecord& level);
    static ArenaWaves read_arena(const ContentReader& r, const City& city);
    static void read_timer(const ContentReader& r, LevelRecord& level);
    static Marker placed_marker(const ContentReader& r, const City& city);
    static void check_collection(const ContentReader& list, const std::vector<LevelRecord>& levels);
};

}  // namespace velmaro
