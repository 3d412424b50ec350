/*
 * Keeps a renderer's material slots and translates mesh kinds to and from names through one table.
 */
#include "engine/render/MeshRenderer.hpp"

#include <array>
#include <stdexcept>
#include <utility>

namespace engine {

namespace {
// A new MeshKind needs a row here and a larger array size; without the row kind_name() answers "?"
// and kind_from_name() throws.
constexpr std::array<std::pair<MeshKind, std::string_view>, 7> kNames{{
    {MeshKind::box, "box"},
    {MeshKind::sphere, "sphere"},
    {MeshKind::cylinder, "cylinder"},
    {MeshKind::capsule, "capsule"},
    {MeshKind::plane, "plane"},
    {MeshKind::wedge, "wedge"},
    {MeshKind::model, "model"},
}};
}  // namespace

MeshRenderer::MeshRenderer(MeshKind kind, std::shared_ptr<Material> material) : mesh(kind) {
    // A null material adds no slot, so the list stays empty.
    if (material) materials.push_back(std::move(material));
}

MeshRenderer::MeshRenderer(std::string model, std::vector<std::shared_ptr<Material>> slots)
    : mesh(MeshKind::model), model_name(std::move(model)), materials(std::move(slots)) {
    // Checks the member because the parameter has already been moved from.
    if (model_name.empty()) throw std::invalid_argument("MeshRenderer: a model needs a name");
}

Material* MeshRenderer::material() const {
    return materials.empty() ? nullptr : materials.front().get();
}

// Replaces the first slot only, keeping the others at their index; a null is stored, not removed.
void MeshRenderer::set_material(std::shared_ptr<Material> material) {
    if (materials.empty()) {
        materials.push_back(std::move(material));
    } else {
        materials.front() = std::move(material);
    }
}

std::string_view MeshRenderer::kind_name(MeshKind kind) {
    for (const auto& [k, name] : kNames) {
        if (k == kind) return name;
    }
    return "?";
}

MeshKind MeshRenderer::kind_from_name(std::string_view name) {
    for (const auto& [k, n] : kNames) {
        if (n == name) return k;
    }
    // Reached only when no row matched; listing the table itself keeps the message in step with
    // the kinds.
    std::string known;
    for (const auto& [k, n] : kNames) known += (known.empty() ? "" : ", ") + std::string(n);
    throw std::invalid_argument("MeshRenderer: unknown mesh kind '" + std::string(name) +
                                "' (known: " + known + ")");
}

}  // namespace engine
