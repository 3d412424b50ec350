#include "desktop/CityBackdrop.hpp"

#include <glm/gtc/matrix_transform.hpp>

namespace velmaro::desktop {

namespace {

StaticPiece plane(float min_x, float max_x, float min_z, float max_z, float y, const char* texture,
                  float tile, float gloss) {
    StaticPiece p;
    p.shape = Shape::plane;
    // The limits become a centre and an extent: from -100 to 20 the plane is centred at -40 and
    // scaled to 120.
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
}

}  // namespace velmaro::desktop
