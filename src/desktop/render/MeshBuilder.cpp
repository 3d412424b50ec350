/*
 * Builds the basic solids as vertex and triangle lists centred on the origin, within half a unit
 * of it along each axis. Flat-faced shapes go through rectangle() and polygon(), which give each
 * face its own vertices and so sharp edges. Round ones describe an outline and let lathe() turn it
 * about the y axis, with disc() closing open ends. Triangles wind counter-clockwise seen from the
 * side their normals point to, and both routes keep to that. The functions share no state, so each
 * call yields a fresh mesh.
 */
#include "desktop/render/MeshBuilder.hpp"

#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmaro::desktop {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A flat convex polygon, fanned from its first corner; the winding follows `normal`
// whichever way round the corners were listed.
void polygon(MeshData& mesh, const std::vector<glm::vec3>& corners, glm::vec3 normal,
             const std::vector<glm::vec2>& uvs) {
    // Taken before the corners are added, so the triangles below can point at them in a mesh that
    // already holds other faces.
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (std::size_t i = 0; i < corners.size(); ++i) {
        mesh.add({corners[i], normal, uvs[i]});
    }
    // The first three corners show which way the list runs. The wedge's back face runs so that its
    // cross product points to +z while its normal is -z, so the last two corners of each triangle
    // are swapped. Those three corners must not lie on one line, or the test says nothing.
    const bool flip =
        glm::dot(glm::cross(corners[1] - corners[0], corners[2] - corners[0]), normal) < 0.0f;
    for (std::uint32_t i = 1; i + 1 < corners.size(); ++i) {
        if (flip) {
            mesh.triangle(base, base + i + 1, base + i);
        } else {
            mesh.triangle(base, base + i, base + i + 1);
        }
    }
}

// The four corners of a rectangle around `center` spanned by the half axes u and v.
void rectangle(MeshData& mesh, glm::vec3 center, glm::vec3 u, glm::vec3 v) {
    // The face looks along u cross v, so the order of the two axes decides its front: x then y
    // faces +z, and y then x would face -z. Neither may be zero or parallel to the other, or there
    // is no normal to find.
    glm::vec3 normal = glm::normalize(glm::cross(u, v));
    polygon(mesh, {center - u - v, center + u - v, center + u + v, center - u + v}, normal,
            {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}});
}

struct ProfilePoint {
    float y;
    float radius;
    glm::vec2 normal;  // (outwards, up), unit length
    float v;           // texture coordinate down the profile
};

// Turns a profile, listed from top to bottom, around the y axis.
void lathe(MeshData& mesh, const std::vector<ProfilePoint>& profile, int segments) {
    // The points form a grid with one row for each profile point. Each row has segments + 1
    // columns: the last lies on the first but carries texture coordinate 1 instead of 0, so the
    // texture does not run backwards across the seam.
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    const auto columns = static_cast<std::uint32_t>(segments + 1);
    for (const ProfilePoint& p : profile) {
        for (int j = 0; j <= segments; ++j) {
            float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
            glm::vec3 around{std::cos(phi), 0.0f, std::sin(phi)};
            glm::vec3 position = around * p.radius + glm::vec3(0.0f, p.y, 0.0f);
            glm::vec3 normal =
                glm::normalize(around * p.normal.x + glm::vec3(0.0f, p.normal.y, 0.0f));
            mesh.add(
                {position, normal, {static_cast<float>(j) / static_cast<float>(segments), p.v}});
        }
    }
    for (std::uint32_t i = 0; i + 1 < profile.size(); ++i) {
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
            std::uint32_t a = base + i * columns + j;  // this ring
            std::uint32_t b = a + columns;             // the ring below
            std::uint32_t c = b + 1;
            std::uint32_t d = a + 1;
            // Rings of radius zero (the poles) would make slivers of no area.
            if (profile[i + 1].radius > 0.0f) mesh.triangle(a, c, b);
            if (profile[i].radius > 0.0f) mesh.triangle(a, d, c);
        }
    }
}

// Adds a flat cap with vertices of its own, since the side's vertices at the same rim have normals
// pointing outwards and sharing them would round the edge. The texture is a circle around (0.5,
// 0.5).
void disc(MeshData& mesh, float y, float radius, bool up, int segments) {
    const auto center = mesh.add({{0.0f, y, 0.0f}, {0.0f, up ? 1.0f : -1.0f, 0.0f}, {0.5f, 0.5f}});
    const auto ring = static_cast<std::uint32_t>(mesh.vertices.size());
    for (int j = 0; j <= segments; ++j) {
        float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
        mesh.add({{std::cos(phi) * radius, y, std::sin(phi) * radius},
                  {0.0f, up ? 1.0f : -1.0f, 0.0f},
                  {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)}});
    }
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
        // Growing angles run from x towards z, which is clockwise seen from above, so the cap
        // facing up takes its rim corners in reverse.
        if (up) {
            mesh.triangle(center, ring + j + 1, ring + j);
        } else {
            mesh.triangle(center, ring + j, ring + j + 1);
        }
    }
}

// Guards the divisions by segments and rings as well as the shape: fewer than 3 segments enclose
// nothing. Shapes without rings of their own pass 2, so that their segments alone are tested.
void check_detail(int segments, int rings) {
    if (segments < 3 || rings < 2) {
        throw std::invalid_argument(
            "MeshBuilder: a round mesh needs at least 3 segments and 2 rings, not " +
            std::to_string(segments) + " and " + std::to_string(rings));
    }
}

}  // namespace

MeshData MeshBuilder::box() {
    MeshData mesh;
    // Half axes, each used both as a face's centre and as a span. In each call the second span is
    // chosen so that the cross product points away from the middle: for +x, -z cross y gives +x.
    const glm::vec3 x{0.5f, 0.0f, 0.0f}, y{0.0f, 0.5f, 0.0f}, z{0.0f, 0.0f, 0.5f};
    rectangle(mesh, x, -z, y);   // +x
    rectangle(mesh, -x, z, y);   // -x
    rectangle(mesh, y, x, -z);   // +y
    rectangle(mesh, -y, x, z);   // -y
    rectangle(mesh, z, x, y);    // +z
    rectangle(mesh, -z, -x, y);  // -z
    return mesh;
}

MeshData MeshBuilder::sphere(int segments, int rings) {
    check_detail(segments, rings);
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= rings; ++i) {
        float theta = kPi * static_cast<float>(i) / static_cast<float>(rings);
        // In floats the sine of pi is not quite 0, so both poles are set to it outright; otherwise
        // lathe() would not see them as points and would add slivers.
        float s = i == 0 || i == rings ? 0.0f : std::sin(theta);
        profile.push_back({0.5f * std::cos(theta),
                           0.5f * s,
                           {s, std::cos(theta)},
                           static_cast<float>(i) / static_cast<float>(rings)});
    }
    MeshData mesh;
    lathe(mesh, profile, segments);
    return mesh;
}

MeshData MeshBuilder::cylinder(int segments) {
    check_detail(segments, 2);
    MeshData mesh;
    // Two profile points make the whole side, with normals straight outwards and no upward part.
    // The rings have radius 0.5, so the ends are left open for the two discs.
    lathe(mesh, {{0.5f, 0.5f, {1.0f, 0.0f}, 0.0f}, {-0.5f, 0.5f, {1.0f, 0.0f}, 1.0f}}, segments);
    disc(mesh, 0.5f, 0.5f, true, segments);
    disc(mesh, -0.5f, 0.5f, false, segments);
    return mesh;
}

MeshData MeshBuilder::capsule(int segments, int rings) {
    check_detail(segments, rings);
    constexpr float r = 0.25f;
    constexpr float half_body = 0.5f - r;
    // The rings are shared between the two caps, an odd one being lost: 8 or 9 rings give 4 steps
    // a cap. Each cap lists both its ends, so 4 steps make 10 profile points.
    const int half = std::max(1, rings / 2);
    std::vector<ProfilePoint> profile;
    for (int cap = 0; cap < 2; ++cap) {
        for (int i = 0; i <= half; ++i) {
            float theta =
                kPi * 0.5f *
                (static_cast<float>(i) / static_cast<float>(half) + static_cast<float>(cap));
            bool pole = (cap == 0 && i == 0) || (cap == 1 && i == half);
            float s = pole ? 0.0f : std::sin(theta);
            // The top cap ends at y = 0.25 and the bottom one begins at -0.25, both at full
            // radius, and lathe() joins these two rings into the straight body. The texture
            // coordinate 0.5 - y follows the height, from 0 at the top to 1 at the bottom.
            float y = (cap == 0 ? half_body : -half_body) + r * std::cos(theta);
            profile.push_back({y, r * s, {s, std::cos(theta)}, 0.5f - y});
        }
    }
    MeshData mesh;
    lathe(mesh, profile, segments);
    return mesh;
}

MeshData MeshBuilder::plane() {
    MeshData mesh;
    // The spans are x and -z, whose cross product is +y, so the plane faces up.
    rectangle(mesh, glm::vec3(0.0f), {0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, -0.5f});
    return mesh;
}

MeshData MeshBuilder::wedge() {
    MeshData mesh;
    const glm::vec3 bl{-0.5f, -0.5f, -0.5f}, br{0.5f, -0.5f, -0.5f};  // bottom back
    const glm::vec3 fl{-0.5f, -0.5f, 0.5f}, fr{0.5f, -0.5f, 0.5f};    // bottom front
    const glm::vec3 tl{-0.5f, 0.5f, -0.5f}, tr{0.5f, 0.5f, -0.5f};    // top back
    const std::vector<glm::vec2> quad_uv{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<glm::vec2> tri_uv{{0, 0}, {1, 0}, {0, 1}};
    polygon(mesh, {bl, br, fr, fl}, {0, -1, 0}, quad_uv);
    polygon(mesh, {bl, br, tr, tl}, {0, 0, -1}, quad_uv);
    // The slope falls from the top back edge to the bottom front one, equally far down and
    // forward, so its normal leans equally up and to the front. The corner lists of all five faces
    // need only go round the outline; polygon() settles the winding.
    polygon(mesh, {fl, fr, tr, tl}, glm::normalize(glm::vec3(0, 1, 1)), quad_uv);
    polygon(mesh, {bl, fl, tl}, {-1, 0, 0}, tri_uv);
    polygon(mesh, {br, fr, tr}, {1, 0, 0}, tri_uv);
    return mesh;
}

MeshData MeshBuilder::cone(int segments) {
    check_detail(segments, 2);
    // The side runs 0.5 outwards for 1 down, and (1, 0.5) is at right angles to that: 0.5 * 1 - 1
    // * 0.5 = 0. The tip is a ring of radius 0 with one vertex for each column, so each column
    // keeps its own normal there.
    const glm::vec2 side = glm::normalize(glm::vec2(1.0f, 0.5f));
    MeshData mesh;
    lathe(mesh, {{0.5f, 0.0f, side, 0.0f}, {-0.5f, 0.5f, side, 1.0f}}, segments);
    disc(mesh, -0.5f, 0.5f, false, segments);
    return mesh;
}

MeshData MeshBuilder::torus(int segments, int rings) {
    check_detail(segments, rings);
    constexpr float major = 0.375f, minor = 0.125f;
    std::vector<ProfilePoint> profile;
    // Round the tube from its top over the outside, so the lathe's winding faces outwards.
    for (int i = 0; i <= rings; ++i) {
        // The angle starts at the top of the tube and falls through a full turn: radius 0.375 at
        // the top, 0.5 on the outside, 0.25 on the inside. The last point repeats the first for
        // the texture's seam. No radius reaches 0, so lathe() drops no triangles.
        float t = kPi * 0.5f - 2.0f * kPi * static_cast<float>(i) / static_cast<float>(rings);
        profile.push_back({minor * std::sin(t),
                           major + minor * std::cos(t),
                           {std::cos(t), std::sin(t)},
                           static_cast<float>(i) / static_cast<float>(rings)});
    }
    MeshData mesh;
    lathe(mesh, profile, segments);
    return mesh;
}

MeshData MeshBuilder::quad() {
    MeshData mesh;
    rectangle(mesh, glm::vec3(0.0f), {0.5f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f});
    return mesh;
}

MeshData MeshBuilder::build(Shape shape) {
    switch (shape) {
        case Shape::box:
            return box();
        case Shape::sphere:
            return sphere();
        case Shape::cylinder:
            return cylinder();
        case Shape::capsule:
            return capsule();
        case Shape::plane:
            return plane();
        case Shape::wedge:
            return wedge();
        case Shape::cone:
            return cone();
        case Shape::torus:
            return torus();
        case Shape::sphere_low:
            return sphere(kLowSegments, kLowRings);
        case Shape::cylinder_low:
            return cylinder(kLowSegments);
    }
    // Reached for a value that is none of the enumerators, which a cast can produce; such a shape
    // is drawn as a box.
    return box();
}

Shape MeshBuilder::shape_of(engine::MeshKind kind) {
    switch (kind) {
        case engine::MeshKind::box:
            return Shape::box;
        case engine::MeshKind::sphere:
            return Shape::sphere;
        case engine::MeshKind::cylinder:
            return Shape::cylinder;
        case engine::MeshKind::capsule:
            return Shape::capsule;
        case engine::MeshKind::plane:
            return Shape::plane;
        case engine::MeshKind::wedge:
            return Shape::wedge;
        case engine::MeshKind::model:
            break;
    }
    // Both a composed model and a value outside the enumerators end here, since neither has a
    // basic shape to stand for it.
    throw std::invalid_argument(
        "MeshBuilder: a composed model is built by ModelLibrary, not as a primitive");
}

std::string_view MeshBuilder::name(Shape shape) {
    // Indexed by the enumerator's value, so the names must stand in the same order as Shape's
    // entries. A shape added without a name here would give an empty one.
    constexpr std::array<std::string_view, kShapeCount> names{
        "box",   "sphere", "cylinder", "capsule",    "plane",
        "wedge", "cone",   "torus",    "sphere_low", "cylinder_low"};
    return names[static_cast<std::size_t>(shape)];
}

}  // namespace velmaro::desktop
