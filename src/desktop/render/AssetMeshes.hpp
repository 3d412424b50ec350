#pragma once
// The authored models on the GPU: all the meshes of a model uploaded once, as one, the
// first time it is drawn, with their materials baked into the vertices (own colour, slot,
// shade, emission, gloss, blink group, texture layer) and the triangles ordered
// shadow-casting, then the rest of the solid ones, then the see-through ones, so each pass
// draws one range. A skinned vertex follows its joints, a rigid part's vertex its node: each
// instance's palette holds the skin's matrices, then the nodes'. Every instance of a frame
// (placement, the colours and textures of the scene's material slots, fade, mask, flash) and
// its palette go into one float texture that the vertex shader reads by instance, so all
// instances of a model draw in one call per pass. The texture is fetched texel by texel
// (float textures need not filter on OpenGL ES 3.0 / WebGL 2).

#include <array>
#include <cstddef>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <map>
#include <vector>

#include "desktop/render/GlApi.hpp"
#include "desktop/render/ModelAsset.hpp"
#include "desktop/render/TextureArray.hpp"

namespace velmaro::desktop {

class ShaderProgram;

// One drawn object's look, whatever mesh of its model.
struct AssetLook {
    static constexpr int kSlots = 4;
    // A slot's colour (alpha below 0: the slot is empty, parts keep their own colour).
    std::array<glm::vec4, kSlots> slot_color{glm::vec4(-1.0f), glm::vec4(-1.0f), glm::vec4(-1.0f),
                                             glm::vec4(-1.0f)};
    // A slot's emission and texture layer (w; below 0: the part's own texture).
    std::array<glm::vec4, kSlots> slot_emission{glm::vec4(0, 0, 0, -1), glm::vec4(0, 0, 0, -1),
                                                glm::vec4(0, 0, 0, -1), glm::vec4(0, 0, 0, -1)};
    float alpha = 1.0f;        // the player's robot fades near the camera
    bool mask = false;         // drawn flat magenta for the tests' pixel counts
    glm::vec3 emission{0.0f};  // added all over (a hit's flash)
};

class AssetMeshes {
public:
    // How an instance draws, in the order of the renderer's groups: the sun alone sees it,
    // it casts a shadow, it also hides much behind it (its depth goes first), it hides
    // much but casts nothing, it is plainly seen, it is faded.
    enum Group : std::size_t {
        kShadowOnly,
        kCaster,
        kOccludingCaster,
        kOccluder,
        kOther,
        kFaded,
        kGroupCount
    };
    enum class Pass { shadow, depth, lit, transparent };

    AssetMeshes();
    ~AssetMeshes();
    AssetMeshes(const AssetMeshes&) = delete;
    AssetMeshes& operator=(const AssetMeshes&) = delete;

    // Forgets the last batch's instances.
    void begin();
    // An instance of `asset` placed in the world by `model`, posed by its nodes' placements
    // and its skin's matrices in model space.
    void add(const ModelAsset& asset, Group group, const glm::mat4& model, const AssetLook& look,
             const std::vector<glm::mat4>& nodes, const std::vector<glm::mat4>& skin,
             TextureArray& textures);
    // Packs the batch into the data texture; call before the passes.
    void upload();
    // Draws the batch's instances that `pass` takes with `program` in use (the asset
    // vertex shaders of SceneShaders).
    void draw(Pass pass, ShaderProgram& program) const;

    std::size_t draw_calls() const { return draw_calls_; }
    std::size_t instances() const { return instance_count_; }
    void reset_counters() { draw_calls_ = 0; }

    // Node placements in model space at rest, parents before children.
    static std::vector<glm::mat4> rest_pose(const ModelAsset& asset);
    // Per skin joint, its rest placement times its inverse bind matrix.
    static std::vector<glm::mat4> skin_matrices(const ModelAsset& asset,
                                                const std::vector<glm::mat4>& nodes);
    // The box in model space that holds every mesh at rest.
    static void bounds(const ModelAsset& asset, glm::vec3& low, glm::vec3& high);

    static constexpr int kDataWidth = 1024;  // texels a row of the data texture
    static constexpr int kTexelsPerInstance = 14;

private:
    struct Gpu {
        GLuint vao = 0, vertices = 0, indices = 0;
        GLsizei casters = 0, solid = 0, total = 0;  // index counts: see the header
    };
    struct Record {
        glm::mat4 model{1.0f};
        std::array<glm::vec4, AssetLook::kSlots> slot_color{};
        std::array<glm::vec4, AssetLook::kSlots> slot_emission{};
        glm::vec4 params{1.0f, -1.0f, 0.0f, 0.0f};  // alpha, palette texel, mask
        glm::vec4 emission{0.0f};
    };
    static_assert(sizeof(Record) == kTexelsPerInstance * sizeof(glm::vec4));
    using Bucket = std::array<std::vector<Record>, kGroupCount>;
    // A mesh's run of records: where each group starts, and where the last ends.
    using Range = std::array<int, kGroupCount + 1>;

    const Gpu& gpu(const ModelAsset& asset, TextureArray& textures);
    void draw_range(const Gpu& g, int first, int count, GLsizei index_from, GLsizei index_to,
                    GLint first_uniform) const;

    std::map<const ModelAsset*, Gpu> models_;
    std::map<const ModelAsset*, Bucket> buckets_;  // this batch's instances
    std::vector<std::pair<const Gpu*, Range>> runs_;
    std::vector<glm::vec4> palette_;  // this batch's skin and node matrices, 4 texels each
    std::vector<glm::vec4> data_;
    GLuint texture_ = 0;
    int texture_rows_ = 0;
    std::size_t instance_count_ = 0;
    mutable std::size_t draw_calls_ = 0;
};

}  // namespace velmaro::desktop
