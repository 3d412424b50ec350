/*
 * Turns the city plan into a list of buildings and a list of drawable pieces, all while the object
 * is constructed. The ground comes first, then the streets, then a pass over the blocks in which
 * the district at a lot's centre decides its surface and what stands on it. Choices that vary come
 * from hashes of indices, so the order of calls does not affect them. Asphalt, roads and lots lie
 * at slightly rising heights, so that overlapping planes never share a depth.
 */
#include "desktop/CityLayout.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>

#include "desktop/ModelLibrary.hpp"

namespace velmaro::desktop {

namespace {

using glm::vec3;
using glm::vec4;

// Gives a repeatable value from 0 to 1, both ends included. Unsigned arithmetic wraps, so negative
// inputs are fine. Choices meant to be independent need different salts.
float hash01(int a, int b, int salt) {
    std::uint32_t h = static_cast<std::uint32_t>(a) * 0x9e3779b1u ^ static_cast<std::uint32_t>(b) * 0x85ebca77u ^
                      static_cast<std::uint32_t>(salt) * 0xc2b2ae3du;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffffu) / 16777215.0f;
}

// Scale applies first, then the turn about y, then the move, so size is measured along the mesh's
// own axes.
glm::mat4 placed(vec3 center, vec3 size, float yaw_degrees = 0.0f) {
    return glm::translate(glm::mat4(1.0f), center) *
           glm::rotate(glm::mat4(1.0f), glm::radians(yaw_degrees), vec3(0.0f, 1.0f, 0.0f)) *
           glm::scale(glm::mat4(1.0f), size);
}

const vec4 kDowntown[] = {{0.78f, 0.82f, 0.88f, 1}, {0.7f, 0.74f, 0.8f, 1}, {0.86f, 0.86f, 0.83f, 1}, {0.62f, 0.68f, 0.76f, 1}};
const vec4 kHomes[] = {{0.93f, 0.86f, 0.74f, 1}, {0.86f, 0.8f, 0.72f, 1}, {0.95f, 0.92f, 0.86f, 1},
                       {0.82f, 0.72f, 0.62f, 1}, {0.9f, 0.78f, 0.7f, 1}};
const vec4 kDocks[] = {{0.72f, 0.62f, 0.55f, 1}, {0.62f, 0.62f, 0.62f, 1}, {0.55f, 0.6f, 0.66f, 1}};

template <std::size_t N>
vec4 pick(const vec4 (&palette)[N], float t) {
    // With four colours, t = 0.6 gives index 2; t = 1 would give 4, one past the end, which the
    // min brings back to 3.
    return palette[std::min(N - 1, static_cast<std::size_t>(t * static_cast<float>(N)))];
}

}  // namespace

// Blocks are measured between street centre lines, so half a street comes off each side of a lot.
// A 100 m block starting at -300 with 16 m streets leaves a lot from -292 to -208.
CityLayout::CityLayout(const City& city) : city_(city) {
    add_ground();
    add_streets();
    const float origin = -city_.size / 2.0f;
    // Rounding keeps a quotient of 5.9999 from losing a block. A block size of zero or less gives
    // no blocks and skips the division.
    const int blocks = city_.block_size > 0.0f ? static_cast<int>(std::lround(city_.size / city_.block_size)) : 0;
    for (int bz = 0; bz < blocks; ++bz) {
        for (int bx = 0; bx < blocks; ++bx) {
            const float x0 = origin + static_cast<float>(bx) * city_.block_size;
            const float z0 = origin + static_cast<float>(bz) * city_.block_size;
            const float half_street = city_.street_width / 2.0f;
            add_lot({x0 + half_street, x0 + city_.block_size - half_street, z0 + half_street,
                     z0 + city_.block_size - half_street},
                    bx, bz);
        }
    }
}

// Repeats the constructor's arithmetic, so a change to how lots are cut belongs in both. Block
// (bx, bz) lands at index bz * blocks + bx.
std::vector<GroundRect> CityLayout::lots() const {
    std::vector<GroundRect> out;
    const float origin = -city_.size / 2.0f;
    const int blocks = city_.block_size > 0.0f ? static_cast<int>(std::lround(city_.size / city_.block_size)) : 0;
    const float half_street = city_.street_width / 2.0f;
    for (int bz = 0; bz < blocks; ++bz) {
        for (int bx = 0; bx < blocks; ++bx) {
            const float x0 = origin + static_cast<float>(bx) * city_.block_size;
            const float z0 = origin + static_cast<float>(bz) * city_.block_size;
            out.push_back({x0 + half_street, x0 + city_.block_size - half_street, z0 + half_street,
                           z0 + city_.block_size - half_street});
        }
    }
    return out;
}

void CityLayout::add_box(vec3 center, vec3 size, vec4 color, const std::string& texture, float tile, float gloss) {
    StaticPiece p;
    p.shape = Shape::box;
    p.matrix = placed(center, size);
    p.color = color;
    p.texture = texture;
    p.tile = tile;
    p.gloss = gloss;
    pieces_.push_back(p);
}

// In z the land runs from -far to half and the sea from half to far, so they meet at the harbour
// edge; far must therefore exceed half. The land lies 5 cm under the city's surface, which covers
// it there.
void CityLayout::add_ground() {
    const float half = city_.ground_half_extent();
    constexpr float far = 1600.0f;
    auto plane = [&](vec3 center, vec3 size, const char* texture, float tile, float gloss, vec4 color) {
        StaticPiece p;
        p.shape = Shape::plane;
        p.matrix = placed(center, size);
        p.texture = texture;
        p.tile = tile;
        p.gloss = gloss;
        p.color = color;
        p.casts_shadow = false;
        pieces_.push_back(p);
    };
    // Countryside behind the city, the sea along the harbour side, the city's own surface.
    plane({0.0f, -0.05f, (half - far) / 2.0f}, {2.0f * far, 1.0f, far + half}, "grass", 24.0f, 0.0f, vec4(1.0f));
    plane({0.0f, -0.9f, (half + far) / 2.0f}, {2.0f * far, 1.0f, far - half}, "water", 40.0f, 0.9f, vec4(1.0f));
    plane({0.0f, 0.0f, 0.0f}, {2.0f * half, 1.0f, 2.0f * half}, "asphalt", 12.0f, 0.05f, vec4(1.0f));
    // The quay wall spans y from -0.925 to 0.025: its foot dips under the sea at -0.9 and its top
    // just clears the asphalt, closing the step between them.
    add_box({0.0f, -0.45f, half + 0.4f}, {2.0f * half + 1.0f, 0.95f, 0.8f}, vec4(0.75f, 0.74f, 0.7f, 1.0f), "concrete", 8.0f);
}

void CityLayout::add_streets() {
    const float origin = -city_.size / 2.0f;
    const int lines = city_.block_size > 0.0f ? static_cast<int>(std::lround(city_.size / city_.block_size)) : 0;
    const float w = city_.street_width;
    // Segments stop short of the crossings, leaving a w by w square where the asphalt shows and
    // the two road textures do not overlap.
    const float span = city_.block_size - w;
    for (int k = 0; k <= lines; ++k) {
        const float c = origin + static_cast<float>(k) * city_.block_size;
        for (int j = 0; j < lines; ++j) {
            const float mid = origin + (static_cast<float>(j) + 0.5f) * city_.block_size;
            for (int along_x = 0; along_x < 2; ++along_x) {
                StaticPiece p;
                p.shape = Shape::plane;
                p.matrix = along_x ? placed({mid, 0.012f, c}, {span, 1.0f, w}) : placed({c, 0.012f, mid}, {w, 1.0f, span});
                p.texture = along_x ? "road_x" : "road_z";
                p.tile = w;
                p.gloss = 0.05f;
                p.casts_shadow = false;
                pieces_.push_back(p);
                // A lamp on each side, its arm over the road; none beyond the city's edge.
                for (float side : {-1.0f, 1.0f}) {
                    // Lamps stand 0.8 m outside the roadway, and the two of a segment are 14 m
                    // apart along it.
                    const float offset = w / 2.0f + 0.8f;
                    const vec3 at = along_x ? vec3(mid + 7.0f * side, 0.0f, c + side * offset)
                                            : vec3(c + side * offset, 0.0f, mid + 7.0f * side);
                    if (!city_.on_ground(at.x, at.z)) continue;
                    // The yaws turn the model's +x axis towards the road: 180 degrees for a lamp
                    // at greater x, 90 for one at greater z.
                    add_model("street_lamp", at, along_x ? side * 90.0f : (side > 0.0f ? 180.0f : 0.0f));
                }
            }
        }
    }
}

// Flattens a model into static pieces: the default pose is evaluated once and baked into each
// part's matrix, so the joints are not needed afterwards.
void CityLayout::add_model(const std::string& model_name, vec3 at, float yaw_degrees, float scale) {
    const Model& model = ModelLibrary::get(model_name);
    PoseInput rest;
    const std::vector<glm::mat4> joints = model.pose(rest);
    const glm::mat4 base = glm::translate(glm::mat4(1.0f), at) *
                           glm::rotate(glm::mat4(1.0f), glm::radians(yaw_degrees), vec3(0.0f, 1.0f, 0.0f)) *
                           glm::scale(glm::mat4(1.0f), vec3(scale));
    for (const ModelPart& part : model.parts) {
        StaticPiece p;
        p.shape = part.shape;
        p.matrix = base * model.part_matrix(part, joints);
        p.color = part.look.color;
        p.texture = part.look.texture;
        p.gloss = part.look.gloss;
        // A static piece has no glow field, so the part's glow is folded into its emission as a
        // multiple of its colour.
        p.emission = part.look.emission + vec3(part.look.color) * part.look.glow;
        p.casts_shadow = part.look.casts_shadow;
        pieces_.push_back(p);
    }
}

// Lays the surface, then fills the lot by the first case that applies: open district, landmark,
// residential filler, single building. The earlier cases return, so a lot never gets two.
void CityLayout::add_lot(const GroundRect& lot, int bx, int bz) {
    const float cx = (lot.min_x + lot.max_x) / 2.0f, cz = (lot.min_z + lot.max_z) / 2.0f;
    const float w = lot.max_x - lot.min_x, d = lot.max_z - lot.min_z;
    const District& district = city_.district_at(cx, cz);

    StaticPiece ground;
    ground.shape = Shape::plane;
    ground.matrix = placed({cx, 0.02f, cz}, {w, 1.0f, d});
    ground.casts_shadow = false;
    ground.tile = 8.0f;
    if (!district.open) {
        ground.texture = "sidewalk";
    } else if (district.id == "park") {
        ground.texture = "grass";
        ground.tile = 16.0f;
    } else if (district.id == "plaza") {
        ground.texture = "plaza";
    } else if (district.id == "highway") {
        ground.texture = "road_z";
        ground.tile = city_.street_width;
    } else {
        ground.texture = "concrete";
    }
    pieces_.push_back(ground);

    // Distinct for each lot while the grid is under 977 blocks wide. Block (2, 1) gives 262 + 977
    // = 1239.
    const int seed = bx * 131 + bz * 977;
    if (district.open) {
        if (district.id == "park") add_park(lot, seed);
        if (district.id == "plaza") add_plaza(lot);
        if (district.id == "petrolStation") add_petrol_station(lot);
        return;
    }

    for (const Landmark& l : city_.landmarks) {
        const float lx = (l.footprint.min_x + l.footprint.max_x) / 2.0f;
        const float lz = (l.footprint.min_z + l.footprint.max_z) / 2.0f;
        // The footprint's centre picks the lot, and the building then takes the footprint as
        // given, without the sidewalk margin. If two landmarks fall in one lot, the first in the
        // plan's list wins.
        if (lot.contains(lx, lz)) {
            CityBuilding b{l.footprint, l.height, l.district, l.id};
            buildings_.push_back(b);
            add_building(b, seed);
            return;
        }
    }

    // The power bends downtown heights towards the low end, so tall towers are rarer: with a range
    // of 20 to 120 m, t = 0.5 gives about 53 m there and 70 m elsewhere.
    auto height = [&](float t) {
        float shaped = district.id == "downtown" ? std::pow(t, 1.6f) : t;
        return district.min_height + (district.max_height - district.min_height) * shaped;
    };
    const GroundRect inner{lot.min_x + kSidewalk, lot.max_x - kSidewalk, lot.min_z + kSidewalk, lot.max_z - kSidewalk};
    if (district.id == city_.filler.id) {
        // Two houses a lot, with an alley between them.
        constexpr float alley = 4.0f;
        const bool split_x = hash01(bx, bz, 1) < 0.5f;
        for (int i = 0; i < 2; ++i) {
            // Each house gives up half the alley at the middle: an inner width of 40 m leaves two
            // houses of 18 m.
            GroundRect f = inner;
            if (split_x) {
                const float mid = (inner.min_x + inner.max_x) / 2.0f;
                (i == 0 ? f.max_x : f.min_x) = mid + (i == 0 ? -alley / 2.0f : alley / 2.0f);
            } else {
                const float mid = (inner.min_z + inner.max_z) / 2.0f;
                (i == 0 ? f.max_z : f.min_z) = mid + (i == 0 ? -alley / 2.0f : alley / 2.0f);
            }
            CityBuilding b{f, height(hash01(bx, bz, 2 + i)), district.id, {}};
            buildings_.push_back(b);
            add_building(b, seed + i);
        }
        return;
    }
    GroundRect f = inner;
    if (district.id == "downtown") {
        const float extra = 4.0f * hash01(bx, bz, 4);
        f = {inner.min_x + extra, inner.max_x - extra, inner.min_z + extra, inner.max_z - extra};
    }
    CityBuilding b{f, height(hash01(bx, bz, 5)), district.id, {}};
    buildings_.push_back(b);
    add_building(b, seed);
}

void CityLayout::add_building(const CityBuilding& b, int seed) {
    const float w = b.footprint.max_x - b.footprint.min_x;
    const float d = b.footprint.max_z - b.footprint.min_z;
    const float cx = (b.footprint.min_x + b.footprint.max_x) / 2.0f;
    const float cz = (b.footprint.min_z + b.footprint.max_z) / 2.0f;
    const float t = hash01(seed, 7, 11);

    std::string facade = "facade_residential";
    // The residential look is the default for districts not named below. The same t picks colour
    // and, above 0.7, brick, so brick houses get just the last two colours of kHomes.
    vec4 colour = pick(kHomes, t);
    float gloss = 0.15f;
    if (b.district == "downtown") {
        facade = t < 0.5f ? "facade_glass" : "facade_office";
        colour = pick(kDowntown, hash01(seed, 8, 12));
        gloss = 0.6f;
    } else if (b.district == "docks") {
        facade = "facade_brick";
        colour = pick(kDocks, t);
    } else if (b.district == "hospital" || b.landmark == "hospital") {
        facade = "facade_office";
        colour = vec4(0.97f, 0.97f, 0.96f, 1.0f);
    } else if (t > 0.7f) {
        facade = "facade_brick";
    }
    add_box({cx, b.height / 2.0f, cz}, {w, b.height, d}, colour, facade, 12.0f, gloss);
    add_box({cx, b.height + 0.05f, cz}, {w - 0.6f, 0.1f, d - 0.6f}, vec4(1.0f), "roof", 8.0f, 0.05f);

    // Roof clutter: plant rooms and vents, fewer on the landmarks people land on.
    const int clutter = b.landmark.empty() ? 1 + static_cast<int>(hash01(seed, 9, 13) * 3.0f) : 0;
    for (int i = 0; i < clutter; ++i) {
        const float sx = 2.0f + 4.0f * hash01(seed, i, 14), sz = 2.0f + 4.0f * hash01(seed, i, 15);
        // On roofs at least 8 m wide this keeps the box 1 m or more from the edge: with w = 20 and
        // sx = 4 the centre moves at most 7 m, so the box ends 9 m from the middle.
        const float px = cx + (hash01(seed, i, 16) - 0.5f) * (w - sx - 2.0f);
        const float pz = cz + (hash01(seed, i, 17) - 0.5f) * (d - sz - 2.0f);
        const float sy = 1.5f + 2.0f * hash01(seed, i, 18);
        add_box({px, b.height + sy / 2.0f, pz}, {sx, sy, sz}, vec4(0.7f, 0.7f, 0.72f, 1.0f), "metal", 4.0f, 0.3f);
    }

    if (b.landmark == "hospital") {
        const vec4 red{0.85f, 0.1f, 0.1f, 1.0f};
        const float y = b.height - 6.0f;
        for (int s = 0; s < 2; ++s) {
            // The offset is half the bar's 0.2 m thickness, so its back lies flush with the wall.
            const float x = s == 0 ? b.footprint.max_x + 0.1f : b.footprint.min_x - 0.1f;
            add_box({x, y, cz}, {0.2f, 6.0f, 2.0f}, red, {}, 0.0f, 0.2f);
            add_box({x, y, cz}, {0.2f, 2.0f, 6.0f}, red, {}, 0.0f, 0.2f);
        }
        const HospitalPad& pad = city_.hospital_pad;
        StaticPiece p;
        p.shape = Shape::plane;
        // Position and radius come from the plan, but the height follows the drawn roof: 0.12 puts
        // the pad 2 cm over the 0.1 m roof slab.
        p.matrix = placed({pad.position.x, b.height + 0.12f, pad.position.z}, {pad.radius * 2.0f, 1.0f, pad.radius * 2.0f});
        p.texture = "helipad";
        p.casts_shadow = false;
        pieces_.push_back(p);
    }
}

// Tries 14 spots at least 3 m inside the lot. Those in the central 18 m square are dropped, not
// moved, so a park may hold fewer trees.
void CityLayout::add_park(const GroundRect& lot, int seed) {
    const float w = lot.max_x - lot.min_x, d = lot.max_z - lot.min_z;
    for (int i = 0; i < 14; ++i) {
        const float x = lot.min_x + 3.0f + (w - 6.0f) * hash01(seed, i, 20);
        const float z = lot.min_z + 3.0f + (d - 6.0f) * hash01(seed, i, 21);
        // Keep the middle of the lawn open for landing.
        if (std::abs(x - (lot.min_x + w / 2.0f)) < 9.0f && std::abs(z - (lot.min_z + d / 2.0f)) < 9.0f) continue;
        add_model("tree", {x, 0.0f, z}, 360.0f * hash01(seed, i, 22), 0.8f + 0.6f * hash01(seed, i, 23));
    }
}

// The water is a thin disc from 0.81 to 0.83 m, just over the basin's top at 0.8 and narrower than
// it, so a concrete rim shows around it.
void CityLayout::add_plaza(const GroundRect& lot) {
    const float cx = (lot.min_x + lot.max_x) / 2.0f, cz = (lot.min_z + lot.max_z) / 2.0f;
    StaticPiece basin;
    basin.shape = Shape::cylinder;
    basin.matrix = placed({cx, 0.4f, cz}, {12.0f, 0.8f, 12.0f});
    basin.color = vec4(0.8f, 0.78f, 0.74f, 1.0f);
    basin.texture = "concrete";
    pieces_.push_back(basin);
    StaticPiece pool = basin;
    pool.matrix = placed({cx, 0.82f, cz}, {11.0f, 0.02f, 11.0f});
    pool.color = vec4(1.0f);
    pool.texture = "water";
    pool.gloss = 0.9f;
    pool.casts_shadow = false;
    pieces_.push_back(pool);
    StaticPiece column = basin;
    column.matrix = placed({cx, 2.0f, cz}, {1.2f, 4.0f, 1.2f});
    pieces_.push_back(column);
}

// The posts end at 5.5 m, where the 0.6 m thick canopy centred at 5.8 begins, so these heights
// must change together.
void CityLayout::add_petrol_station(const GroundRect& lot) {
    const float cx = (lot.min_x + lot.max_x) / 2.0f, cz = (lot.min_z + lot.max_z) / 2.0f;
    const vec4 white{0.94f, 0.94f, 0.92f, 1.0f};
    for (float sx : {-1.0f, 1.0f}) {
        for (float sz : {-1.0f, 1.0f}) add_box({cx + sx * 8.0f, 2.75f, cz + sz * 5.0f}, {0.5f, 5.5f, 0.5f}, white, "metal");
    }
    add_box({cx, 5.8f, cz}, {20.0f, 0.6f, 14.0f}, white, "panel", 0.0f, 0.3f);
    StaticPiece band;
    band.shape = Shape::box;
    band.matrix = placed({cx, 5.8f, cz}, {20.2f, 0.3f, 14.2f});
    band.color = vec4(0.9f, 0.15f, 0.1f, 1.0f);
    band.emission = vec3(0.25f, 0.03f, 0.02f);
    pieces_.push_back(band);
    // The shop takes the strip from 1.5 to 8.5 m inside the lot's low z edge, so in plan it clears
    // the canopy on lots at least 31 m deep.
    add_box({cx, 2.0f, lot.min_z + 5.0f}, {14.0f, 4.0f, 7.0f}, vec4(0.85f, 0.85f, 0.82f, 1.0f), "facade_office", 12.0f);
}

}  // namespace velmaro::desktop
