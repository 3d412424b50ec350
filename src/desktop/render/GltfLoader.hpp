#pragma once
// Reads one of our .glb (or .gltf) models into the plain data the renderer and the animator
// share: the node tree with parents before children, every mesh's triangles with the
// materials their names describe, the skin and the named actions. A file that is not what
// our pipeline writes is refused with a message naming the file and the fault.

#include <filesystem>
#include <stdexcept>
#include <string>

#include "desktop/render/ModelAsset.hpp"

namespace velmaro::desktop {

class GltfLoader {
public:
    // The model in `path`; throws GltfError naming the file and what is wrong with it.
    static ModelAsset load(const std::filesystem::path& path);
    // A material's look from its authored name ("paint slot0 shade0.8", "lamp blink1",
    // "metal tex:metal", "glass noshadow"); throws std::invalid_argument for an unknown
    // option or a bad number. Blender's ".001" copy suffix is ignored.
    static void read_material_name(std::string_view authored, AssetMaterial& material);
};

class GltfError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace velmaro::desktop
