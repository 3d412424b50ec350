/*
 * Turns the parsed city description into a City and stops at the first rule it breaks. read fills
 * the City in dependency order: the grid first, because lots and district edges are computed from
 * it, then the districts, then the landmarks, which must lie in a district, and then the landing
 * pad, which must lie on a landmark. The helpers look up what earlier steps stored in the
 * half-filled City, so these steps can't change places. Coordinates have the city's centre at
 * zero, so the ground runs from -size / 2 to size / 2.
 */
#include "scenes/ContentCityReader.hpp"

#include <cmath>
#include <set>

namespace velmaro {

namespace {
// Serves both as a fraction of a block, through is_whole, and as a plain distance at the city's
// edge in check_on_grid. With blocks of 100, a district edge may therefore sit up to 1 unit off
// its grid line.
constexpr float kGridTolerance = 0.01f;
constexpr float kRoofTolerance = 0.5f;
constexpr float kTallestBuilding = 500.0f;

bool is_whole(float value) { return std::abs(value - std::round(value)) <= kGridTolerance; }

// The building lot, between the streets, of the block that holds a coordinate.
struct LotSpan {
    float min;
    float max;
};

// Streets are centred on the grid lines, so a lot loses half a street at either side of its block.
// With size 1000, blockSize 100 and streetWidth 20, coordinate 130 is in block floor(630 / 100) =
// 6, which starts at 100, and its lot runs from 110 to 190. A coordinate in a street still gets
// the lot of its block, so the caller must compare it with min and max.
LotSpan lot_span(float coordinate, const City& city) {
    const float origin = -city.size / 2.0f;
    const float block = std::floor((coordinate - origin) / city.block_size);
    const float start = origin + block * city.block_size;
    const float half_street = city.street_width / 2.0f;
    return {start + half_street, start + city.block_size - half_street};
}
}  // namespace

City ContentCityReader::read(const ContentReader& root) {
    root.allow_only({"size", "blockSize", "streetWidth", "filler", "districts", "landmarks",
                     "hospitalPad", "conversionZones"});
    City city;
    read_grid(root, city);

    const ContentReader filler = root.field("filler");
    filler.allow_only({"id", "name", "buildingHeight"});
    city.filler.id = filler.field("id").identifier();
    city.filler.name = filler.field("name").non_empty_text();
    read_heights(filler, city.filler);

    const ContentReader districts = root.field("districts");
    // Seeded with the filler's id, so that a district can't take the same one.
    std::set<std::string> ids{city.filler.id};
    for (const ContentReader& r : districts.elements()) {
        District d = read_district(r, city);
        if (!ids.insert(d.id).second) r.fail_child("id", "duplicate district \"" + d.id + "\"");
        city.districts.push_back(std::move(d));
    }
    check_no_overlaps(districts, city.districts);

    const ContentReader landmarks = root.field("landmarks");
    std::set<std::string> landmark_ids;
    for (const ContentReader& r : landmarks.elements()) {
        Landmark l = read_landmark(r, city);
        if (!landmark_ids.insert(l.id).second) {
            r.fail_child("id", "duplicate landmark \"" + l.id + "\"");
        }
        city.landmarks.push_back(std::move(l));
    }
    city.hospital_pad = read_pad(root.field("hospitalPad"), city);
    // Zones are optional; without the key, conversion_zones gets no entries.
    if (root.has("conversionZones")) {
        std::set<std::string> zone_ids;
        for (const ContentReader& r : root.field("conversionZones").elements()) {
            ConversionZone z = read_zone(r, city);
            if (!zone_ids.insert(z.id).second)
                r.fail_child("id", "duplicate zone \"" + z.id + "\"");
            city.conversion_zones.push_back(std::move(z));
        }
    }
    return city;
}

void ContentCityReader::read_grid(const ContentReader& root, City& city) {
    city.size = root.field("size").number_in(100.0f, 5000.0f);
    const ContentReader block = root.field("blockSize");
    city.block_size = block.number_in(10.0f, city.size);
    // Otherwise the last block would be cut off at the city's edge: 1000 / 100 = 10 passes, 1050 /
    // 100 = 10.5 does not.
    if (!is_whole(city.size / city.block_size)) {
        block.fail("the city's size must be a whole number of blocks");
    }
    const ContentReader street = root.field("streetWidth");
    city.street_width = street.positive_number(city.block_size);
    // A lot is block_size - street_width wide, so equal widths would leave nothing to build on.
    if (city.street_width >= city.block_size) street.fail("must be narrower than a block");
}

District ContentCityReader::read_district(const ContentReader& r, const City& city) {
    r.allow_only({"id", "name", "area", "open", "buildingHeight"});
    District d;
    d.id = r.field("id").identifier();
    d.name = r.field("name").non_empty_text();
    const ContentReader area = r.field("area");
    d.area = area.rect();
    check_on_grid(area, d.area, city);
    d.open = r.field("open").boolean();
    // An open district keeps the heights it was constructed with. read_landmark refuses open
    // districts before it uses those heights.
    if (d.open) {
        if (r.has("buildingHeight"))
            r.fail_child("buildingHeight", "an open district has no buildings");
    } else {
        read_heights(r, d);
    }
    return d;
}

void ContentCityReader::read_heights(const ContentReader& r, District& district) {
    const ContentReader heights = r.field("buildingHeight");
    heights.allow_only({"min", "max"});
    district.min_height = heights.field("min").positive_number(kTallestBuilding);
    const ContentReader max = heights.field("max");
    district.max_height = max.positive_number(kTallestBuilding);
    // Equal values pass and give the district a single height.
    if (district.max_height < district.min_height) max.fail("must not be below min");
}

void ContentCityReader::check_on_grid(const ContentReader& area, const GroundRect& rect,
                                      const City& city) {
    const float origin = -city.size / 2.0f;
    const auto check = [&](const char* key, float value) {
        // The grid test alone isn't enough, because it also accepts lines beyond the city: with
        // size 1000 and blocks of 100, the value 600 gives (600 + 500) / 100 = 11, a whole number.
        if (std::abs(value) > city.size / 2.0f + kGridTolerance) {
            area.fail_child(key, "outside the city");
        }
        if (!is_whole((value - origin) / city.block_size)) {
            area.fail_child(key, "not on a street: district edges follow the street grid");
        }
    };
    check("minX", rect.min_x);
    check("maxX", rect.max_x);
    check("minZ", rect.min_z);
    check("maxZ", rect.max_z);
}

void ContentCityReader::check_no_overlaps(const ContentReader& list,
                                          const std::vector<District>& all) {
    // Relies on all[i] having been read from items[i], which holds because read appends one
    // district per element in list order. Each pair is compared once, and the later district gets
    // the error, with the path of the earlier one.
    const std::vector<ContentReader> items = list.elements();
    for (std::size_t i = 0; i < all.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (all[i].area.overlaps(all[j].area)) {
                items[i].fail_child("area",
                                    "overlaps " + all[j].name + " (" + items[j].path() + ")");
            }
        }
    }
}

Landmark ContentCityReader::read_landmark(const ContentReader& r, const City& city) {
    r.allow_only({"id", "name", "district", "footprint", "height"});
    Landmark l;
    l.id = r.field("id").identifier();
    l.name = r.field("name").non_empty_text();
    const ContentReader district_field = r.field("district");
    l.district = district_field.identifier();
    const District* district = city.find_district(l.district);
    // The next line dereferences district, so this code depends on fail not returning.
    if (district == nullptr) district_field.fail("unknown district \"" + l.district + "\"");
    if (district->open) district_field.fail(district->name + " is open and has no buildings");

    const ContentReader footprint = r.field("footprint");
    l.footprint = footprint.rect();
    check_inside_one_lot(footprint, l.footprint, city);
    // The centre can stand for the whole footprint: it already fits inside one lot, and district
    // edges follow the streets, so they don't run through a lot.
    const float centre_x = (l.footprint.min_x + l.footprint.max_x) / 2.0f;
    const float centre_z = (l.footprint.min_z + l.footprint.max_z) / 2.0f;
    const District& found = city.district_at(centre_x, centre_z);
    if (found.id != l.district)
        footprint.fail("lies in " + found.name + ", not in " + district->name);

    const ContentReader height = r.field("height");
    l.height = height.number_in(district->min_height, district->max_height);
    // city.landmarks holds the landmarks read before this one, so each pair is compared once and
    // the later landmark is reported.
    for (const Landmark& other : city.landmarks) {
        if (other.footprint.overlaps(l.footprint)) footprint.fail("overlaps landmark " + other.id);
    }
    return l;
}

void ContentCityReader::check_inside_one_lot(const ContentReader& r, const GroundRect& footprint,
                                             const City& city) {
    const float half = city.size / 2.0f;
    if (footprint.min_x < -half || footprint.max_x > half || footprint.min_z < -half ||
        footprint.max_z > half) {
        r.fail("outside the city");
    }
    // The minimum corner picks the lot, so a footprint that spans two blocks fails on its maximum.
    // With lots from 110 to 190 and from 210 to 290, a footprint from 150 to 230 is measured
    // against the first and refused.
    const LotSpan x = lot_span(footprint.min_x, city);
    const LotSpan z = lot_span(footprint.min_z, city);
    if (footprint.min_x < x.min || footprint.max_x > x.max || footprint.min_z < z.min ||
        footprint.max_z > z.max) {
        r.fail("reaches into a street: a landmark stands inside one building lot");
    }
}

// The car comes down wherever the flying car lands inside the zone: all of it is open ground.
ConversionZone ContentCityReader::read_zone(const ContentReader& r, const City& city) {
    r.allow_only({"id", "area", "height"});
    ConversionZone z;
    z.id = r.field("id").identifier();
    const ContentReader area = r.field("area");
    z.area = area.rect();
    // The zone must fit into a single open district; two neighbours that cover it together don't
    // count. Shared edges are allowed. The filler isn't in city.districts, so it can't qualify.
    const District* open = nullptr;
    for (const District& d : city.districts) {
        const GroundRect& a = d.area;
        if (d.open && z.area.min_x >= a.min_x && z.area.max_x <= a.max_x &&
            z.area.min_z >= a.min_z && z.area.max_z <= a.max_z) {
            open = &d;
        }
    }
    if (open == nullptr) area.fail("not inside one open district: the car could land on a roof");
    z.height = r.field("height").number_in(10.0f, kTallestBuilding);
    return z;
}

HospitalPad ContentCityReader::read_pad(const ContentReader& r, const City& city) {
    r.allow_only({"landmark", "position", "radius"});
    HospitalPad pad;
    const ContentReader landmark_field = r.field("landmark");
    pad.landmark = landmark_field.identifier();
    const Landmark* roof = city.find_landmark(pad.landmark);
    if (roof == nullptr) landmark_field.fail("unknown landmark \"" + pad.landmark + "\"");

    const ContentReader position = r.field("position");
    pad.position = position.vec3();
    const ContentReader radius = r.field("radius");
    pad.radius = radius.positive_number(50.0f);
    // The landmark's height is compared directly with y, so roofs are measured from y = 0. For a
    // height of 80, a y from 79.5 to 80.5 is accepted.
    if (std::abs(pad.position.y - roof->height) > kRoofTolerance) {
        position.fail("not on the roof of " + roof->name);
    }
    const GroundRect& f = roof->footprint;
    // The circle fits if its reach along x and z stays on the footprint: a radius of 5 at x = 120
    // needs a roof that covers 115 to 125.
    if (pad.position.x - pad.radius < f.min_x || pad.position.x + pad.radius > f.max_x ||
        pad.position.z - pad.radius < f.min_z || pad.position.z + pad.radius > f.max_z) {
        radius.fail("the pad does not fit on the roof of " + roof->name);
    }
    return pad;
}

}  // namespace velmaro
