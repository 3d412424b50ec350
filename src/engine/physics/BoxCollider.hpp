#pragma once
// A box of `size` (full edge lengths) around `center`, both in the object's local space.

#include <glm/vec3.hpp>

#include "engine/physics/Collider.hpp"

namespace engine {

class BoxCollider final : public Collider {
public:
    explicit BoxCollider(const glm::vec3& size = glm::vec3(1.0f),
                         const glm::vec3& center = glm::vec3(0.0f));

    const glm::vec3& size() const { return size_; }
    void set_size(const glm::vec3& size);
    const glm::vec3& center() const { return center_; }
    void set_center(const glm::vec3& center);

private:
    void build_shapes(const glm::vec3& scale, std::vector<ShapePiece>& out) const override;

    glm::vec3 size_;
    glm::vec3 center_;
};

}  // namespace engine
