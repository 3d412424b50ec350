#include "engine/physics/CompoundCollider.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "engine/core/BitCast.hpp"
#include "engine/physics/PhysicsShapes.hpp"
#include "engine/physics/ShapePiece.hpp"

namespace engine {

CompoundCollider::CompoundCollider(std::vector<ColliderBox> boxes) : boxes_(std::move(boxes)) {}

void CompoundCollider::set_boxes(std::vector<ColliderBox> boxes) {
    boxes_ = std::move(boxes);
    shape_changed();
}

void CompoundCollider::add_box(const ColliderBox& box) {
    boxes_.push_back(box);
    shape_changed();
}

void CompoundCollider::build_shapes(const glm::vec3& scale, std::vector<ShapePiece>& out) const {
    out.reserve(out.size() + boxes_.size());
    for (const ColliderBox& box : boxes_) {
        ShapePiece piece;
        // A rotated box under a non-uniform scale would shear; the box keeps its own axes.
        piece.shape = make_box(glm::abs(box.size) * scale * 0.5f);
        piece.local = to_bt(box.center * scale, glm::normalize(box.rotation));
        out.push_back(std::move(piece));
    }
}

namespace {

// Boxes built at one scale, and the compound made of them.
struct BuiltGroup {
    std::vector<ColliderBox> boxes;
    glm::vec3 scale{1.0f};
    std::vector<ShapePiece> pieces;
    std::unique_ptr<btCompoundShape> compound;
};

bool same_boxes(const std::vector<ColliderBox>& a, const std::vector<ColliderBox>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
               return x.center == y.center && x.size == y.size && x.rotation == y.rotation;
           });
}

std::size_t hash_of(const std::vector<ColliderBox>& boxes, const glm::vec3& scale) {
    std::size_t h = std::hash<std::size_t>{}(boxes.size());
    // The float's bits, with both zeros as one since they compare equal; std::hash<float>
    // hashes the bytes through a library call, most of the cost of finding a block's shape.
    auto mix = [&h](float v) {
        const std::size_t bits = v == 0.0f ? 0u : bit_cast<std::uint32_t>(v);
        h ^= bits + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    };
    for (int i = 0; i < 3; ++i) mix(scale[i]);
    for (const ColliderBox& b : boxes) {
        for (int i = 0; i < 3; ++i) mix(b.center[i]);
        for (int i = 0; i < 3; ++i) mix(b.size[i]);
        for (int i = 0; i < 4; ++i) mix(b.rotation[i]);
    }
    return h;
}

// Kept for the process, as the synthesised clips are: few distinct sets ever exist.
std::unordered_multimap<std::size_t, std::shared_ptr<BuiltGroup>>& built_groups() {
    static std::unordered_multimap<std::size_t, std::shared_ptr<BuiltGroup>> groups;
    return groups;
}

}  // namespace

std::shared_ptr<btCollisionShape> CompoundCollider::standalone_shape(const glm::vec3& scale) const {
    if (boxes_.size() < 2) return nullptr;  // a single box is cheaper on its own
    const std::size_t key = hash_of(boxes_, scale);
    auto& groups = built_groups();
    for (auto [it, end] = groups.equal_range(key); it != end; ++it) {
        const auto& g = it->second;
        if (g->scale == scale && same_boxes(g->boxes, boxes_)) {
            return std::shared_ptr<btCollisionShape>(g, g->compound.get());
        }
    }
    auto g = std::make_shared<BuiltGroup>();
    g->boxes = boxes_;
    g->scale = scale;
    build_shapes(scale, g->pieces);
    g->compound = std::make_unique<btCompoundShape>(true, static_cast<int>(g->pieces.size()));
    for (ShapePiece& piece : g->pieces) g->compound->addChildShape(piece.local, piece.shape.get());
    groups.emplace(key, g);
    return std::shared_ptr<btCollisionShape>(g, g->compound.get());
}

}  // namespace engine
