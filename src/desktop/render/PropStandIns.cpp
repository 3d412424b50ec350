/*
 * Turns one prop placement into a handful of primitive pieces appended to the caller's list. The
 * prop's name picks a function from a table, and that function adds its shapes through a Builder,
 * which carries them from the prop's own frame into the world. In that frame y = 0 is the ground
 * and +z the front. Colours that vary between props of one kind come from a hash of their
 * position, so no random state is kept.
 */
#include "desktop/render/PropStandIns.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <string_view>

#include "desktop/render/PlaceHash.hpp"

namespace velmaro::desktop {

namespace {

using glm::vec3;
using glm::vec4;

// Pieces in the prop's own frame, placed by its matrix as they are added.
class Builder {
public:
    // Holds a reference to `out`, so the list has to outlive the builder; add() below makes one
    // for a single prop.
    Builder(const glm::mat4& placement, std::vector<StaticPiece>& out)
        : placement_(placement), out_(out) {}

    // The returned reference points into the vector and lasts only until the next piece is added,
    // since push_back may move the elements. Callers therefore set texture, emission or night_only
    // before adding anything else.
    StaticPiece& add(Shape shape, vec3 centre, vec3 size, vec4 colour, bool shadow = false,
                     float yaw = 0.0f) {
        StaticPiece p;
        p.shape = shape;
        // Each glm call multiplies on the right, so a point is scaled first, then turned about the
        // piece's own centre, then moved to `centre`, and last taken through the prop's placement.
        p.matrix = glm::scale(
            glm::rotate(glm::translate(placement_, centre), glm::radians(yaw), {0.0f, 1.0f, 0.0f}),
            size);
        p.color = colour;
        p.casts_shadow = shadow;
        out_.push_back(std::move(p));
        return out_.back();
    }
    StaticPiece& box(vec3 centre, vec3 size, vec4 colour, bool shadow = false) {
        return add(Shape::box, centre, size, colour, shadow);
    }

private:
    glm::mat4 placement_;
    std::vector<StaticPiece>& out_;
};

const vec4 kPole{0.25f, 0.27f, 0.3f, 1.0f};
const vec4 kWood{0.5f, 0.33f, 0.2f, 1.0f};
const vec4 kBark{0.36f, 0.26f, 0.18f, 1.0f};
const vec4 kConcrete{0.72f, 0.71f, 0.68f, 1.0f};
const vec4 kMetal{0.62f, 0.64f, 0.66f, 1.0f};

// The trunk's centre at h / 2 = 1.6 stands its foot on the ground. The crown, 3.2 high round y =
// 4.4, starts at 2.8 and so swallows the trunk's top. Only the crown casts a shadow.
void tree(Builder& b, const PropPlacement& p) {
    const float h = 3.2f;
    b.add(Shape::cylinder_low, {0.0f, h / 2.0f, 0.0f}, {0.3f, h, 0.3f}, kBark);
    // Taken from the position, so a tree keeps its shade of green while its neighbours differ.
    const float green = 0.4f + 0.1f * PlaceHash::fraction(p.position.x, p.position.z, 3);
    StaticPiece& crown = b.add(Shape::sphere_low, {0.0f, h + 1.2f, 0.0f}, {2.9f, 3.2f, 2.9f},
                               {0.25f, green + 0.05f, 0.18f, 1.0f}, true);
    crown.texture = "leaves";
}

// The arm is 1.5 long round z = 0.7, so it runs from just behind the pole to z = 1.45 and carries
// the head at 1.3, out in front. The head's emission is for the dark only.
void street_lamp(Builder& b, const PropPlacement&) {
    b.add(Shape::cylinder_low, {0.0f, 3.0f, 0.0f}, {0.16f, 6.0f, 0.16f}, kPole, true);
    b.box({0.0f, 5.95f, 0.7f}, {0.1f, 0.12f, 1.5f}, kPole);
    StaticPiece& head = b.box({0.0f, 5.85f, 1.3f}, {0.7f, 0.12f, 0.5f}, {0.95f, 0.92f, 0.8f, 1.0f});
    head.emission = {2.2f, 1.8f, 1.1f};
    head.night_only = true;
}

void bench(Builder& b, const PropPlacement&) {
    b.box({0.0f, 0.45f, 0.0f}, {1.8f, 0.08f, 0.5f}, kWood);     // seat
    b.box({0.0f, 0.72f, -0.25f}, {1.8f, 0.42f, 0.06f}, kWood);  // back
    for (float x : {-0.75f, 0.75f}) b.box({x, 0.22f, 0.0f}, {0.07f, 0.44f, 0.45f}, kPole);
}

void bin(Builder& b, const PropPlacement&) {
    b.add(Shape::cylinder_low, {0.0f, 0.45f, 0.0f}, {0.5f, 0.9f, 0.5f}, {0.16f, 0.3f, 0.2f, 1.0f});
    b.add(Shape::cylinder_low, {0.0f, 0.93f, 0.0f}, {0.56f, 0.06f, 0.56f}, kPole);
}

void hydrant(Builder& b, const PropPlacement&) {
    const vec4 red{0.75f, 0.12f, 0.08f, 1.0f};
    b.add(Shape::cylinder_low, {0.0f, 0.3f, 0.0f}, {0.26f, 0.6f, 0.26f}, red);
    b.add(Shape::sphere_low, {0.0f, 0.62f, 0.0f}, {0.26f, 0.2f, 0.26f}, red);
    b.box({0.0f, 0.42f, 0.0f}, {0.4f, 0.1f, 0.1f}, red * vec4(0.8f, 0.8f, 0.8f, 1.0f));
}

// Open to the front: the panes stand at the back and on the -x side, and the lit sign takes the +x
// end. Only the roof casts a shadow.
void bus_stop(Builder& b, const PropPlacement&) {
    const vec4 frame{0.3f, 0.34f, 0.38f, 1.0f};
    const vec4 glass{0.55f, 0.68f, 0.75f, 1.0f};
    b.box({0.0f, 2.45f, 0.0f}, {3.6f, 0.1f, 1.5f}, frame, true);  // roof
    b.box({0.0f, 1.3f, -0.68f}, {3.4f, 2.1f, 0.04f}, glass);      // back pane
    b.box({-1.72f, 1.3f, -0.2f}, {0.04f, 2.1f, 0.9f}, glass);     // side pane
    for (float x : {-1.75f, 1.75f}) b.box({x, 1.2f, -0.7f}, {0.08f, 2.4f, 0.08f}, frame);
    b.box({0.3f, 0.45f, -0.45f}, {2.2f, 0.06f, 0.4f}, kMetal);  // seat
    StaticPiece& sign = b.box({1.72f, 1.6f, 0.3f}, {0.05f, 0.7f, 0.5f}, {0.95f, 0.8f, 0.2f, 1.0f});
    sign.emission = {0.5f, 0.4f, 0.1f};
    sign.night_only = true;
}

void traffic_light(Builder& b, const PropPlacement&) {
    b.add(Shape::cylinder_low, {0.0f, 1.7f, 0.0f}, {0.14f, 3.4f, 0.14f}, kPole, true);
    b.box({0.0f, 3.0f, 0.12f}, {0.32f, 0.95f, 0.22f}, {0.12f, 0.12f, 0.13f, 1.0f});
    const vec3 lamps[] = {{1.8f, 0.15f, 0.1f}, {1.4f, 0.9f, 0.1f}, {0.2f, 1.6f, 0.5f}};
    for (int i = 0; i < 3; ++i) {
        // The red and the green lit, as for the crossing traffic and its own.
        const bool lit = i != 1;
        // The lamps hang at 3.3, 3.0 and 2.7 from the top down. The housing's front face is at
        // 0.12 + 0.11 = 0.23, so half of each ball stands out of it. An unlit lamp keeps the dim
        // base colour, 0.3 of its glow.
        StaticPiece& lamp =
            b.add(Shape::sphere_low, {0.0f, 3.3f - 0.3f * static_cast<float>(i), 0.23f},
                  vec3(0.18f, 0.18f, 0.06f), vec4(lamps[i] * 0.3f, 1.0f));
        if (lit) lamp.emission = lamps[i];
    }
}

void roof_vent(Builder& b, const PropPlacement&) {
    b.box({0.0f, 0.4f, 0.0f}, {0.9f, 0.8f, 0.9f}, kMetal, true).texture = "metal";
    b.box({0.0f, 0.86f, 0.0f}, {1.1f, 0.12f, 1.1f}, kMetal * vec4(0.85f, 0.85f, 0.85f, 1.0f));
}

void water_tank(Builder& b, const PropPlacement&) {
    for (float x : {-0.8f, 0.8f}) {
        for (float z : {-0.8f, 0.8f}) b.box({x, 0.9f, z}, {0.14f, 1.8f, 0.14f}, kPole);
    }
    b.box({0.0f, 1.85f, 0.0f}, {2.4f, 0.1f, 2.4f}, kPole);
    StaticPiece& tank = b.add(Shape::cylinder_low, {0.0f, 3.2f, 0.0f}, {2.6f, 2.6f, 2.6f},
                              {0.55f, 0.4f, 0.28f, 1.0f}, true);
    tank.texture = "crate";
    b.add(Shape::cone, {0.0f, 4.85f, 0.0f}, {2.8f, 0.7f, 2.8f}, {0.35f, 0.3f, 0.26f, 1.0f});
}

void antenna(Builder& b, const PropPlacement&) {
    const float h = 8.0f;
    b.add(Shape::cylinder_low, {0.0f, h / 2.0f, 0.0f}, {0.12f, h, 0.12f}, kMetal, true);
    // With h = 8 the crossbars sit at 4.4 and 6.4.
    for (float y : {h * 0.55f, h * 0.8f}) b.box({0.0f, y, 0.0f}, {1.6f, 0.05f, 0.05f}, kMetal);
    StaticPiece& light =
        b.add(Shape::sphere_low, {0.0f, h + 0.1f, 0.0f}, vec3(0.25f), {0.8f, 0.1f, 0.1f, 1.0f});
    light.emission = {2.0f, 0.2f, 0.15f};
    light.night_only = true;
}

void awning(Builder& b, const PropPlacement& p) {
    static const vec4 kCanvas[] = {{0.7f, 0.15f, 0.12f, 1.0f},
                                   {0.15f, 0.4f, 0.25f, 1.0f},
                                   {0.2f, 0.3f, 0.6f, 1.0f},
                                   {0.85f, 0.7f, 0.25f, 1.0f},
                                   {0.85f, 0.85f, 0.8f, 1.0f}};
    // The modulus has to match the number of canvas colours above: a larger one would read past
    // the table, a smaller one would leave colours out.
    const vec4 canvas = kCanvas[PlaceHash::of(p.position.x, p.position.z, 5) % 5u];
    // The wedge's tall side against the wall, sloping down away from it.
    b.add(Shape::wedge, {0.0f, 0.22f, 0.6f}, {3.2f, 0.44f, 1.2f}, canvas).texture = "awning";
}

void planter(Builder& b, const PropPlacement&) {
    b.box({0.0f, 0.3f, 0.0f}, {1.2f, 0.6f, 1.2f}, kConcrete).texture = "concrete";
    // The bush is 0.8 high round y = 0.85, so its underside at 0.45 sinks below the box's top at
    // 0.6 and no gap shows.
    b.add(Shape::sphere_low, {0.0f, 0.85f, 0.0f}, {1.1f, 0.8f, 1.1f}, {0.25f, 0.45f, 0.2f, 1.0f})
        .texture = "leaves";
}

void barrier(Builder& b, const PropPlacement&) {
    const vec4 rail{0.3f, 0.42f, 0.5f, 1.0f};
    b.box({0.0f, 1.0f, 0.0f}, {2.5f, 0.08f, 0.08f}, rail);
    b.box({0.0f, 0.55f, 0.0f}, {2.5f, 0.05f, 0.05f}, rail);
    b.box({-1.2f, 0.5f, 0.0f}, {0.08f, 1.0f, 0.08f}, rail);
}

// Also what a name missing from the table below draws as; 1 unit a side, resting on the ground.
void crate(Builder& b, const PropPlacement&) {
    b.box({0.0f, 0.5f, 0.0f}, vec3(1.0f), kWood).texture = "crate";
}

}  // namespace

void PropStandIns::add(const PropPlacement& placement, std::vector<StaticPiece>& out) {
    using Draw = void (*)(Builder&, const PropPlacement&);
    // Built on the first call and shared afterwards. The keys are views of string literals, which
    // last as long as the program.
    static const std::map<std::string_view, Draw> kDraw = {
        {"tree", tree},
        {"street_lamp", street_lamp},
        {"bench", bench},
        {"bin", bin},
        {"hydrant", hydrant},
        {"bus_stop", bus_stop},
        {"traffic_light", traffic_light},
        {"roof_vent", roof_vent},
        {"water_tank", water_tank},
        {"antenna", antenna},
        {"awning", awning},
        {"planter", planter},
        {"barrier", barrier},
    };
    // The placement's matrix is worked out once here and shared by the prop's pieces.
    Builder b(placement.matrix(), out);
    auto it = kDraw.find(placement.prop);
    (it == kDraw.end() ? crate : it->second)(b, placement);
}

}  // namespace velmaro::desktop
