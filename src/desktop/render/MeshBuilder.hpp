#pragma once
// The unit primitives behind every MeshRenderer kind. Each fits the cube from -0.5 to 0.5 on
// every axis, so an object's scale is its size in metres:
//   box       the cube itself
//   sphere    diameter 1
//   cylinder  diameter 1, height 1 along y
//   capsule   diameter 0.5, height 1 along y (the proportions of a standing character)
//   plane     1 x 1 in x and z at y = 0, facing up
//   wedge     a ramp: full height at the back (-z), sloping down to the front edge (+z)
//   cone      base of diameter 1 at y = -0.5, apex at y = 0.5 (the models' own shape)
//   torus     ring of outer diameter 1 and tube diameter 0.25 around y (the models' own)
// Faces are counter-clockwise from outside; normals are unit length and point outwards.

#include <array>
#include <string_view>

#include "desktop/render/MeshData.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace velmaro::desktop {

// Every shape the renderer keeps on the GPU: the engine's kinds, two that only our composed
// models use, and coarse spheres and cylinders for the city's many distant trees and lamps.
enum class Shape {
    box,
    sphere,
    cylinder,
    capsule,
    plane,
    wedge,
    cone,
    torus,
    sphere_low,
    cylinder_low
};
inline constexpr std::size_t kShapeCount = 10;
inline constexpr std::array<Shape, kShapeCount> kAllShapes{
    Shape::box,   Shape::sphere, Shape::cylinder, Shape::capsule,    Shape::plane,
    Shape::wedge, Shape::cone,   Shape::torus,    Shape::sphere_low, Shape::cylinder_low};

class MeshBuilder {
public:
    // Round shapes use this many segments around their axis.
    static constexpr int kSegments = 24;
    static constexpr int kRings = 12;
    static constexpr int kLowSegments = 8;
    static constexpr int kLowRings = 6;

    static MeshData box();
    static MeshData sphere(int segments = kSegments, int rings = kRings);
    static MeshData cylinder(int segments = kSegments);
    static MeshData capsule(int segments = kSegments, int rings = kRings);
    static MeshData plane();
    static MeshData wedge();
    static MeshData cone(int segments = kSegments);
    static MeshData torus(int segments = kSegments, int rings = kRings);
    // A camera-facing quad for particles: corners at +-0.5 in x and y.
    static MeshData quad();

    static MeshData build(Shape shape);
    // The shape of a primitive kind; `model` has none and throws std::invalid_argument.
    static Shape shape_of(engine::MeshKind kind);
    static std::string_view name(Shape shape);
};

}  // namespace velmaro::desktop
