#pragma once
// Reads city.json: the street grid, the districts with their building heights, the
// landmarks that levels stand on and the hospital's landing pad.

#include "scenes/Content.hpp"
#include "scenes/ContentReader.hpp"

namespace velmaro {

class ContentCityReader {
public:
    static City read(const ContentReader& root);

private:
    static void read_grid(const ContentReader& root, City& city);
    static District read_district(const ContentReader& r, const City& city);
    static void read_heights(const ContentReader& r, District& district);
    static void check_on_grid(const ContentReader& area, const GroundRect& rect, const City& city);
    static void check_no_overlaps(const ContentReader& list, const std::vector<District>& all);
    static Landmark read_landmark(const ContentReader& r, const City& city);
    static void check_inside_one_lot(const ContentReader& r, const GroundRect& footprint,
                                     const City& city);
    static HospitalPad read_pad(const ContentReader& r, const City& city);
    static ConversionZone read_zone(const ContentReader& r, const City& city);
};

}  // namespace velmaro
