// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>
#include <string>

#include "desktop/render/MeshBuilder.hpp"

namespace {

using velmaro::desktop::MeshBuilder;
using velmaro::desktop::MeshData;
using velmaro::desktop::Shape;

constexpr float kPi = std::numbers::pi_v<float>;
// The expected counts are written in terms of the builder's own constants, so a change of detail
// there moves the table along with it.
constexpr int kSeg = MeshBuilder::kSegments;
constexpr int kRings = MeshBuilder::kRings;
constexpr int kLow = MeshBuilder::kLowSegments;
constexpr int kLowRings = MeshBuilder::kLowRings;

// Signed volume by the divergence theorem: positive when every face winds outwards.
float signed_volume(const MeshData& m) {
    double v = 0.0;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const glm::vec3& a = m.vertices[m.indices[i]].position;
        const glm::vec3& b = m.vertices[m.indices[i + 1]].position;
        const glm::vec3& c = m.vertices[m.indices[i + 2]].position;
        // Each triangle forms a tetrahedron with the origin, whose signed volume is a · (b × c) /
        // 6. For the unit box each of the 12 triangles gives 1/12, which adds up to 1. A face
        // wound inwards would subtract its share.
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return static_cast<float>(v);
}

struct Case {
    Shape shape;
    // Corners are counted once per face where the shading is flat: the box has 6 faces of 4, and
    // the wedge has 3 four-sided faces and 2 triangles, 12 + 6 = 18.
    std::size_t vertices;
    // On a sphere the two rings at the poles give one triangle per segment and the others two,
    // hence 2 * segments * (rings - 1).
    std::size_t triangles;
    bool closed;
    float volume;        // of the ideal solid; the facets lose some of it, never add any
    glm::vec3 extent;    // half size along each axis
    float loss = 0.07f;  // the share of the volume the facets may lose
};

// The volumes are the usual formulas for these sizes. The capsule is a cylinder of radius 0.25 and
// height 0.5 plus a whole sphere of that radius. The torus has a ring radius of 0.375 and a tube
// radius of 0.125, which also gives its extents: 0.375 + 0.125 = 0.5 across and 0.125 up.
const Case kCases[] = {
    {Shape::box, 24, 12, true, 1.0f, {0.5f, 0.5f, 0.5f}},
    {Shape::plane, 4, 2, false, 0.0f, {0.5f, 0.0f, 0.5f}},
    {Shape::wedge, 18, 8, true, 0.5f, {0.5f, 0.5f, 0.5f}},
    {Shape::sphere,
     (kRings + 1) * (kSeg + 1),
     2 * kSeg*(kRings - 1),
     true,
     kPi / 6.0f,
     {0.5f, 0.5f, 0.5f}},
    {Shape::cylinder,
     2 * (kSeg + 1) + 2 * (kSeg + 2),
     4 * kSeg,
     true,
     kPi / 4.0f,
     {0.5f, 0.5f, 0.5f}},
    {Shape::cone, 2 * (kSeg + 1) + (kSeg + 2), 2 * kSeg, true, kPi / 12.0f, {0.5f, 0.5f, 0.5f}},
    {Shape::capsule,
     (kRings + 2) * (kSeg + 1),
     2 * kSeg*(kRings + 1) - 2 * kSeg,
     true,
     kPi * 0.0625f * 0.5f + 4.0f / 3.0f * kPi * 0.015625f,
     {0.25f, 0.5f, 0.25f}},
    {Shape::torus,
     (kRings + 1) * (kSeg + 1),
     2 * kSeg* kRings,
     true,
     2.0f * kPi* kPi * 0.375f * 0.015625f,
     {0.5f, 0.125f, 0.5f}},
    {Shape::sphere_low,
     (kLowRings + 1) * (kLow + 1),
     2 * kLow*(kLowRings - 1),
     true,
     kPi / 6.0f,
     {0.5f, 0.5f, 0.5f},
     0.25f},
    {Shape::cylinder_low,
     2 * (kLow + 1) + 2 * (kLow + 2),
     4 * kLow,
     true,
     kPi / 4.0f,
     {0.5f, 0.5f, 0.5f},
     0.25f},
};

TEST(MeshBuilderTest, EveryShapeHasItsCountsBoundsAndOutwardFaces) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(MeshBuilder::name(c.shape)));
        const MeshData m = MeshBuilder::build(c.shape);
        EXPECT_EQ(m.vertices.size(), c.vertices);
        EXPECT_EQ(m.triangle_count(), c.triangles);
        ASSERT_EQ(m.indices.size() % 3, 0u);

        // Started the wrong way round, so the first vertex replaces both limits.
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const auto& v : m.vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(hi[axis], c.extent[axis], 1e-4f) << "axis " << axis;
            EXPECT_NEAR(lo[axis], -c.extent[axis], 1e-4f) << "axis " << axis;
        }

        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            // These assertions stop the test before an index out of range is used to read a vertex
            // below.
            ASSERT_LT(m.indices[i], m.vertices.size());
            ASSERT_LT(m.indices[i + 1], m.vertices.size());
            ASSERT_LT(m.indices[i + 2], m.vertices.size());
            const auto& a = m.vertices[m.indices[i]];
            const auto& b = m.vertices[m.indices[i + 1]];
            const auto& d = m.vertices[m.indices[i + 2]];
            const glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
            // A triangle without area has no direction, so the winding check after it would mean
            // nothing.
            ASSERT_GT(glm::length(face), 1e-7f) << "triangle " << i / 3 << " has no area";
            // The winding agrees with the shading normals: the face points the way they do.
            EXPECT_GT(glm::dot(face, a.normal + b.normal + d.normal), 0.0f) << "triangle " << i / 3;
        }
        // Volume has a meaning only for a closed surface, so the plane is left out. The factor
        // 1.001 leaves room for rounding; the ideal sphere of about 0.524 may shrink to about
        // 0.487 with the usual loss of 0.07.
        if (c.closed) {
            EXPECT_LE(signed_volume(m), c.volume * 1.001f);
            EXPECT_GE(signed_volume(m), c.volume * (1.0f - c.loss));
        }
    }
}

TEST(MeshBuilderTest, KindsMapToTheirShapesAndModelsHaveNone) {
    using engine::MeshKind;
    const std::pair<MeshKind, Shape> kinds[] = {
        {MeshKind::box, Shape::box},           {MeshKind::sphere, Shape::sphere},
        {MeshKind::cylinder, Shape::cylinder}, {MeshKind::capsule, Shape::capsule},
        {MeshKind::plane, Shape::plane},       {MeshKind::wedge, Shape::wedge},
    };
    for (const auto& [kind, shape] : kinds) EXPECT_EQ(MeshBuilder::shape_of(kind), shape);
    // A model's geometry comes from elsewhere, so asking for its built-in shape must throw instead
    // of falling back to one.
    EXPECT_THROW(MeshBuilder::shape_of(MeshKind::model), std::invalid_argument);
}

TEST(MeshBuilderTest, RoundShapesRefuseTooLittleDetail) {
    EXPECT_THROW(MeshBuilder::sphere(2, 8), std::invalid_argument);
    EXPECT_THROW(MeshBuilder::torus(8, 1), std::invalid_argument);
    // Three segments and two rings are accepted: both rings touch a pole, so 2 * 3 * (2 - 1) = 6
    // triangles remain.
    EXPECT_EQ(MeshBuilder::sphere(3, 2).triangle_count(), 6u);
}

TEST(MeshBuilderTest, PlaneFacesUpAndWedgeSlopesDownToTheFront) {
    for (const auto& v : MeshBuilder::plane().vertices) EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
    // The wedge is full height at the back and nothing at the front edge.
    float top_front = -1.0f;
    for (const auto& v : MeshBuilder::wedge().vertices) {
        // The front edge lies at z = 0.5. The starting value of -1 is below the wedge, so the
        // final check also fails if no vertex is found there.
        if (v.position.z > 0.49f) top_front = std::max(top_front, v.position.y);
    }
    // -0.5 is the height of the base, so no front vertex may stand above it.
    EXPECT_FLOAT_EQ(top_front, -0.5f);
}

}  // namespace

#endif  // VELMARO_HAS_DESKTOP
