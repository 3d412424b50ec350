#pragma once
// A model as our asset pipeline authors it: the node tree of one .glb file (joints, anchor
// points, rigid parts), its meshes with the materials they wear, the skin that binds a mesh
// to joints and the named actions that move the nodes. Plain data on the CPU; GltfLoader
// fills it from a file and the renderer uploads and poses it.

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace velmaro::desktop {

// How a surface looks. Authored as the material's name, a word then options separated by
// spaces: "paint slot0 shade0.8", "lamp blink1", "metal tex:metal", "glass noshadow".
struct AssetMaterial {
    std::string name;            // the first word
    int slot = -1;               // the renderer material slot whose colour it takes, else -1
    float shade = 1.0f;          // multiplies the slot's colour (panel lines a shade darker)
    glm::vec4 color{1.0f};       // base colour: own colour, or the slot's when it has none
    glm::vec3 emission{0.0f};    // emissive colour times strength
    float gloss = 0.2f;          // 1 - roughness
    int blink = 0;               // 1 or 2: flashes in turn with the other group (light bars)
    std::string texture;         // texture library name, tiled by the mesh's own coordinates
    bool casts_shadow = true;
    bool transparent = false;    // alpha blended (glass)
};

struct AssetVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
    glm::u8vec4 joints{0};           // indices into the skin's joints
    glm::vec4 weights{1.0f, 0.0f, 0.0f, 0.0f};
    std::uint16_t material = 0;      // index into ModelAsset::materials
};

struct AssetMesh {
    std::string name;
    int node = -1;         // the node that carries it
    bool skinned = false;  // posed by the skin's joints rather than by its node
    std::vector<AssetVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles, counter-clockwise fronts
    glm::vec3 min{0.0f}, max{0.0f};      // bounds in the carrying node's space (bind pose)
};

struct AssetNode {
    std::string name;
    int parent = -1;  // always an earlier node, -1 for the model's root
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    int mesh = -1;  // index into ModelAsset::meshes, else -1
};

struct AssetSkin {
    std::vector<int> joints;                  // node indices
    std::vector<glm::mat4> inverse_bind;      // one per joint
};

enum class ChannelPath : std::uint8_t { translation, rotation, scale };
enum class Interpolation : std::uint8_t { step, linear };

struct AnimationChannel {
    int node = -1;
    ChannelPath path = ChannelPath::translation;
    Interpolation interpolation = Interpolation::linear;
    std::vector<float> times;       // seconds, increasing
    std::vector<glm::vec4> values;  // xyz for translation and scale, xyzw for rotation
};

struct AnimationClip {
    std::string name;
    float duration = 0.0f;
    std::vector<AnimationChannel> channels;
};

struct ModelAsset {
    std::string name;  // the file's stem
    std::vector<AssetNode> nodes;
    std::vector<AssetMaterial> materials;
    std::vector<AssetMesh> meshes;
    AssetSkin skin;  // empty when nothing is skinned
    std::vector<AnimationClip> clips;

    // Index of the node of that name, else -1.
    int node(std::string_view node_name) const {
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].name == node_name) return static_cast<int>(i);
        return -1;
    }
    // The action of that name, else null.
    const AnimationClip* clip(std::string_view clip_name) const {
        for (const AnimationClip& c : clips)
            if (c.name == clip_name) return &c;
        return nullptr;
    }
};

}  // namespace velmaro::desktop
