#include "desktop/render/CityBackdrop.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace velmaro::desktop {

namespace {

StaticPiece plane(float min_x, float max_x, float min_z, float max_z, float y, const char* texture,
                  float tile, float gloss) {
    StaticPiece p;
    p.shape = Shape::plane;
    p.matrix = glm::scale(
        glm::translate(glm::mat4(1.0f), {(min_x + max_x) / 2.0f, y, (min_z + max_z) / 2.0f}),
        {max_x - min_x, 1.0f, max_z - min_z});
    p.texture = texture;
    p.tile = tile;
    p.gloss = gloss;
    p.casts_shadow = false;
    return p;
}

}  // namespace

CityBackdrop::CityBackdrop(const City& city) {
    const float half = city.ground_half_extent();
    const float far = kReach;
    // Nothing lies under the city's own ground, so no pixel there is shaded twice; the
    // countryside sits a little lower so that the city's edge never flickers against it.
    pieces_.push_back(plane(-far, far, -far, -half, -0.05f, "grass", 24.0f, 0.0f));
    pieces_.push_back(plane(-far, -half, -half, half, -0.05f, "grass", 24.0f, 0.0f));
    pieces_.push_back(plane(half, far, -half, half, -0.05f, "grass", 24.0f, 0.0f));
    pieces_.push_back(plane(-far, far, half, far, kSeaLevel, "water", 40.0f, 0.9f));
    StaticPiece quay;
    quay.shape = Shape::box;
    quay.matrix =
        glm::scale(glm::translate(glm::mat4(1.0f), {0.0f, (kSeaLevel - 0.02f) / 2.0f, half + 0.4f}),
                   {2.0f * half + 1.0f, -kSeaLevel - 0.02f, 0.8f});
    quay.color = {0.75f, 0.74f, 0.7f, 1.0f};
    quay.texture = "concrete";
    quay.tile = 8.0f;
    pieces_.push_back(quay);
    pavements_and_lamps(city);
    for (const District& d : city.districts) {
        if (!d.open) continue;
        if (d.id == "park") trees(city, d.area);
        if (d.id == "harbour") parked_cars(city, d.area);
    }
}

void CityBackdrop::box(glm::vec3 centre, glm::vec3 size, glm::vec4 colour, const char* texture,
                       float yaw, bool shadow) {
    StaticPiece p;
    p.shape = Shape::box;
    p.matrix = glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), centre), glm::radians(yaw),
                                      {0.0f, 1.0f, 0.0f}),
                          size);
    p.color = colour;
    p.texture = texture;
    p.tile = *texture != '\0' ? 4.0f : 0.0f;
    p.casts_shadow = shadow;
    pieces_.push_back(std::move(p));
}

// Between two crossings each street has a pavement on either side, a lamp on each (one a
// quarter of the way along, the other three quarters) and a bench.
void CityBackdrop::pavements_and_lamps(const City& city) {
    const float half_street = city.street_width / 2.0f;
    const int lines = static_cast<int>(city.size / city.block_size) + 1;
    const int blocks = lines - 1;
    const float length = city.block_size - city.street_width;
    const glm::vec4 paving{0.68f, 0.67f, 0.64f, 1.0f};
    const glm::vec4 pole{0.25f, 0.27f, 0.3f, 1.0f};
    const glm::vec4 wood{0.5f, 0.33f, 0.2f, 1.0f};
    for (int i = 0; i < lines; ++i) {
        const float at = -city.size / 2.0f + static_cast<float>(i) * city.block_size;
        for (int j = 0; j < blocks; ++j) {
            const float middle = -city.size / 2.0f + (static_cast<float>(j) + 0.5f) * city.block_size;
            for (bool along_x : {true, false}) {
                // (along, across) to world x and z.
                auto world = [along_x](float along, float across, float y) {
                    return along_x ? glm::vec3(along, y, across) : glm::vec3(across, y, along);
                };
                auto size = [along_x](float along, float across, float y) {
                    return along_x ? glm::vec3(along, y, across) : glm::vec3(across, y, along);
                };
                const float yaw = along_x ? 0.0f : 90.0f;
                for (float side : {-1.0f, 1.0f}) {
                    const float across = at + side * (half_street - kPavement / 2.0f);
                    box(world(middle, across, kKerb / 2.0f), size(length, kPavement, kKerb),
                        paving, "concrete");
                    const float kerb_line = at + side * (half_street - 0.35f);
                    const float lamp_at = middle + side * length * 0.25f;
                    const glm::vec3 foot = world(lamp_at, kerb_line, kKerb);
                    box(foot + glm::vec3(0.0f, 3.0f, 0.0f), {0.16f, 6.0f, 0.16f}, pole, "", 0.0f,
                        true);
                    const glm::vec3 arm = world(lamp_at, kerb_line - side * 0.7f, kKerb + 5.95f);
                    box(arm, size(0.12f, 1.5f, 0.1f), pole);
                    StaticPiece head;
                    head.shape = Shape::box;
                    head.matrix = glm::scale(
                        glm::translate(glm::mat4(1.0f),
                                       world(lamp_at, kerb_line - side * 1.3f, kKerb + 5.85f)),
                        size(0.5f, 0.7f, 0.12f));
                    head.color = {0.95f, 0.92f, 0.8f, 1.0f};
                    head.emission = {2.2f, 1.8f, 1.1f};
                    head.night_only = true;
                    head.casts_shadow = false;
                    pieces_.push_back(std::move(head));
                    // A bench facing the road, on the pavement's back edge.
                    const float bench_across = at + side * (half_street - kPavement + 0.45f);
                    const float bench_at = middle - side * length * 0.25f;
                    box(world(bench_at, bench_across, kKerb + 0.45f), size(1.8f, 0.45f, 0.08f),
                        wood, "", yaw);
                    box(world(bench_at, bench_across - side * 0.25f, kKerb + 0.25f),
                        size(1.8f, 0.08f, 0.5f), wood, "", yaw);
                }
            }
        }
    }
}

// The park's trees on a loose grid, kept clear of its paths.
bool CityBackdrop::off_the_streets(const City& city, float x, float z, float radius) {
    auto from_line = [&city](float v) {
        const float r = std::fmod(v + city.size / 2.0f + city.block_size * 100.0f, city.block_size);
        return std::min(r, city.block_size - r);
    };
    const float clear = city.street_width / 2.0f + radius;
    return from_line(x) > clear && from_line(z) > clear;
}

void CityBackdrop::trees(const City& city, const GroundRect& area) {
    const glm::vec4 bark{0.36f, 0.26f, 0.18f, 1.0f};
    int n = 0;
    for (float x = area.min_x + 14.0f; x < area.max_x - 10.0f; x += 11.0f) {
        for (float z = area.min_z + 14.0f; z < area.max_z - 10.0f; z += 11.0f, ++n) {
            const float jitter = static_cast<float>((n * 37) % 7) - 3.0f;
            const glm::vec3 at{x + jitter, 0.0f, z - jitter * 0.6f};
            if (!off_the_streets(city, at.x, at.z, 2.5f)) continue;
            const float height = 4.5f + static_cast<float>((n * 13) % 5) * 0.5f;
            StaticPiece trunk;
            trunk.shape = Shape::cylinder_low;
            trunk.matrix = glm::scale(glm::translate(glm::mat4(1.0f), at + glm::vec3(0, height / 2, 0)),
                                      {0.35f, height, 0.35f});
            trunk.color = bark;
            pieces_.push_back(trunk);
            StaticPiece crown;
            crown.shape = Shape::sphere_low;
            crown.matrix = glm::scale(
                glm::translate(glm::mat4(1.0f), at + glm::vec3(0, height + 1.2f, 0)),
                glm::vec3(3.6f + static_cast<float>(n % 3) * 0.5f));
            crown.color = {0.22f + 0.03f * static_cast<float>(n % 4), 0.45f, 0.2f, 1.0f};
            crown.texture = "grass";
            crown.tile = 3.0f;
            pieces_.push_back(crown);
        }
    }
}

// A car park on the harbour's lots: rows of cars nose to the quay.
void CityBackdrop::parked_cars(const City& city, const GroundRect& area) {
    const glm::vec4 paints[] = {{0.7f, 0.12f, 0.1f, 1.0f}, {0.15f, 0.3f, 0.65f, 1.0f},
                                {0.85f, 0.85f, 0.82f, 1.0f}, {0.2f, 0.2f, 0.22f, 1.0f},
                                {0.75f, 0.6f, 0.15f, 1.0f}};
    int n = 0;
    for (float x = area.min_x + 12.0f; x < area.max_x - 10.0f; x += 3.2f, ++n) {
        if (n % 4 == 3) continue;  // a gap now and then
        const glm::vec3 at{x, 0.0f, area.min_z + 14.0f};
        if (!off_the_streets(city, at.x, at.z, 2.5f)) continue;
        const glm::vec4 paint = paints[(n * 7) % 5];
        box(at + glm::vec3(0, 0.65f, 0), {1.8f, 0.7f, 4.2f}, paint, "", 0.0f, true);
        box(at + glm::vec3(0, 1.25f, -0.2f), {1.6f, 0.55f, 2.2f}, paint * glm::vec4(0.6f, 0.6f, 0.7f, 1.0f));
        for (float wx : {-0.85f, 0.85f}) {
            for (float wz : {-1.35f, 1.35f}) {
                box(at + glm::vec3(wx, 0.35f, wz), {0.25f, 0.7f, 0.7f}, {0.08f, 0.08f, 0.08f, 1.0f});
            }
        }
    }
}

}  // namespace velmaro::desktop
