#pragma once
// Draws a procedural mesh, scaled by the object's transform: a unit primitive or a composed
// model that the front-end builds by name. Composed models take one material per slot.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/render/Material.hpp"

namespace engine {

enum class MeshKind { box, sphere, cylinder, capsule, plane, wedge, model };

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshKind kind, std::shared_ptr<Material> material);
    // A composed model; throws std::invalid_argument for an empty name.
    MeshRenderer(std::string model, std::vector<std::shared_ptr<Material>> materials);

    MeshKind mesh = MeshKind::box;
    std::string model_name;  // for MeshKind::model
    std::vector<std::shared_ptr<Material>> materials;
    bool visible = true;
    bool cast_shadows = true;

    // The first slot, or null.
    Material* material() const;
    void set_material(std::shared_ptr<Material> material);
    // Visible, enabled and active in the hierarchy.
    bool drawn() const { return visible && is_active_and_enabled(); }

    static std::string_view kind_name(MeshKind kind);
    // "box", "sphere" ... "model"; throws std::invalid_argument naming the known kinds.
    static MeshKind kind_from_name(std::string_view name);
};

}  // namespace engine
