#pragma once
// Reads robots.json: the four robots of the selection screen. Robot 0 is free and every
// later robot costs more and rates at least as well in each bar.

#include <vector>

#include "scenes/Content.hpp"
#include "scenes/ContentReader.hpp"

namespace velmaro {

class ContentRobotReader {
public:
    static constexpr std::size_t kRobotCount = 4;

    static std::vector<RobotRecord> read(const ContentReader& root);

private:
    static RobotRecord read_robot(const ContentReader& r);
    static RobotRatings read_ratings(const ContentReader& r);
    static void check_names(const std::vector<ContentReader>& items,
                            const std::vector<RobotRecord>& robots);
    static void check_progression(const std::vector<ContentReader>& items,
                                  const std::vector<RobotRecord>& robots);
    static void check_base_ratings(const ContentReader& r, const RobotRecord& robot);
    static void check_ratings_rise(const ContentReader& r, const RobotRecord& robot,
                                   const RobotRecord& cheaper);
};

}  // namespace velmaro
