/*
 * Draws authored models by instancing, from one vertex and index buffer per model and one float
 * texture shared by the batch. A batch runs begin, add for each object, upload, then draw for each
 * pass, which reads the runs that upload worked out. The first add of a model builds its buffers,
 * kept under the asset's address until destruction. add files a record by model and group and
 * appends its matrices to a shared palette; upload lays the records out group by group, so
 * neighbouring groups form one instance range.
 */
#include "desktop/render/AssetMeshes.hpp"

#include <algorithm>
#include <cstdint>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "desktop/render/ShaderProgram.hpp"

namespace velmaro::desktop {

namespace {

constexpr GLuint kDataUnit = 2;

// A vertex as the asset shaders read it: the material's look is baked in.
struct GpuVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec2 uv{0.0f};
    glm::u16vec4 joints{0};  // into the instance's palette
    glm::vec4 weights{0.0f};
    glm::vec4 color{1.0f};
    glm::vec4 emission_gloss{0.0f};           // own emission rgb, gloss
    glm::vec4 look{-1.0f, 1.0f, 0.0f, 0.0f};  // slot, shade, blink group, own texture layer
};

const void* at(std::size_t bytes) {
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes));
}

// Writes into the vertex array bound now and captures the buffer on GL_ARRAY_BUFFER, so both must
// be bound first. Nothing is normalised: joint index 23 reaches the shader as 23.0.
void attribute(GLuint location, GLint size, GLenum type, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, type, GL_FALSE, sizeof(GpuVertex), at(offset));
}

// Which of the three index ranges a triangle of this material goes in.
int rank(const AssetMaterial& m) {
    if (m.transparent) return 2;
    return m.casts_shadow ? 0 : 1;
}

}  // namespace

AssetMeshes::AssetMeshes() {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

AssetMeshes::~AssetMeshes() {
    for (auto& [model, g] : models_) {
        glDeleteBuffers(1, &g.vertices);
        glDeleteBuffers(1, &g.indices);
        glDeleteVertexArrays(1, &g.vao);
    }
    glDeleteTextures(1, &texture_);
}

std::vector<glm::mat4> AssetMeshes::rest_pose(const ModelAsset& asset) {
    std::vector<glm::mat4> out(asset.nodes.size(), glm::mat4(1.0f));
    for (std::size_t i = 0; i < asset.nodes.size(); ++i) {
        const AssetNode& n = asset.nodes[i];
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), n.translation) *
                                glm::mat4_cast(n.rotation) * glm::scale(glm::mat4(1.0f), n.scale);
        // One pass is enough because a parent precedes its children, so its model-space matrix is
        // ready here; a negative parent marks a root.
        out[i] = n.parent >= 0 ? out[static_cast<std::size_t>(n.parent)] * local : local;
    }
    return out;
}

std::vector<glm::mat4> AssetMeshes::skin_matrices(const ModelAsset& asset,
                                                  const std::vector<glm::mat4>& nodes) {
    std::vector<glm::mat4> out;
    out.reserve(asset.skin.joints.size());
    for (std::size_t j = 0; j < asset.skin.joints.size(); ++j)
        out.push_back(nodes[static_cast<std::size_t>(asset.skin.joints[j])] *
                      asset.skin.inverse_bind[j]);
    return out;
}

// Transforms the eight corners of each mesh's own box instead of its vertices, so a rotated part
// can give a larger box than its vertices need.
void AssetMeshes::bounds(const ModelAsset& asset, glm::vec3& low, glm::vec3& high) {
    const std::vector<glm::mat4> nodes = rest_pose(asset);
    low = glm::vec3(1e30f);
    high = glm::vec3(-1e30f);
    for (const AssetMesh& m : asset.meshes) {
        if (m.vertices.empty()) continue;
        // A skinned mesh's vertices are bound in the model's own space.
        const glm::mat4 place =
            m.skinned || m.node < 0 ? glm::mat4(1.0f) : nodes[static_cast<std::size_t>(m.node)];
        for (int c = 0; c < 8; ++c) {
            // Bits 0, 1 and 2 of c pick the far end in x, y and z: c = 5 gives max.x, min.y,
            // max.z.
            const glm::vec3 corner(c & 1 ? m.max.x : m.min.x, c & 2 ? m.max.y : m.min.y,
                                   c & 4 ? m.max.z : m.min.z);
            const glm::vec3 p(place * glm::vec4(corner, 1.0f));
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
    }
    if (low.x > high.x) low = high = glm::vec3(0.0f);  // nothing to draw
}

const AssetMeshes::Gpu& AssetMeshes::gpu(const ModelAsset& asset, TextureArray& textures) {
    if (auto found = models_.find(&asset); found != models_.end()) return found->second;
    // Made even for a model without triangles, so it is not built again. Map entries do not move,
    // so the pointers in runs_ survive later insertions.
    Gpu& g = models_[&asset];
    const auto material = [&asset](std::uint16_t i) -> const AssetMaterial& {
        // An index past the end falls back to the last material: with 3 materials, 7 becomes 2.
        // The list must not be empty, since size() - 1 would wrap.
        return asset.materials[std::min<std::size_t>(i, asset.materials.size() - 1)];
    };
    // Node matrices follow the joints in a palette: with 20 joints, node 3 is entry 23. add must
    // push them in the same order.
    const auto nodes_from = static_cast<std::uint16_t>(asset.skin.joints.size());
    std::vector<GpuVertex> vertices;
    // Casters, then the other solid triangles, then the see-through ones.
    std::array<std::vector<std::uint32_t>, 3> ranked;
    for (const AssetMesh& mesh : asset.meshes) {
        if (!mesh.skinned && mesh.node < 0) continue;
        const auto first = static_cast<std::uint32_t>(vertices.size());
        for (const AssetVertex& v : mesh.vertices) {
            const AssetMaterial& m = material(v.material);
            GpuVertex out;
            out.position = v.position;
            out.normal = v.normal;
            out.uv = v.uv;
            if (mesh.skinned) {
                out.joints = v.joints;
                out.weights = v.weights;
            } else {
                out.joints =
                    glm::u16vec4(static_cast<std::uint16_t>(nodes_from + mesh.node), 0, 0, 0);
                out.weights = {1.0f, 0.0f, 0.0f, 0.0f};
            }
            out.color = m.color;
            out.emission_gloss = glm::vec4(m.emission, m.gloss);
            out.look = glm::vec4(static_cast<float>(m.slot), m.shade, static_cast<float>(m.blink),
                                 static_cast<float>(textures.layer(m.texture)));
            vertices.push_back(out);
        }
        // A leftover of one or two indices is dropped: 7 indices give two triangles. The first
        // corner's material decides the range for the whole triangle.
        for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            const AssetMaterial& m = material(mesh.vertices[mesh.indices[t]].material);
            auto& list = ranked[static_cast<std::size_t>(rank(m))];
            // Indices are local to their mesh: after 100 vertices of earlier meshes, index 5
            // becomes 105.
            for (std::size_t k = t; k < t + 3; ++k) list.push_back(first + mesh.indices[k]);
        }
    }
    std::vector<std::uint32_t> indices;
    for (const auto& list : ranked) indices.insert(indices.end(), list.begin(), list.end());
    // Running ends, not sizes: lists of 300, 60 and 90 indices give 300, 360 and 450, so the
    // see-through triangles lie from solid to total.
    g.casters = static_cast<GLsizei>(ranked[0].size());
    g.solid = static_cast<GLsizei>(ranked[0].size() + ranked[1].size());
    g.total = static_cast<GLsizei>(indices.size());

    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    attribute(0, 3, GL_FLOAT, offsetof(GpuVertex, position));
    attribute(1, 3, GL_FLOAT, offsetof(GpuVertex, normal));
    attribute(2, 2, GL_FLOAT, offsetof(GpuVertex, uv));
    attribute(3, 4, GL_UNSIGNED_SHORT, offsetof(GpuVertex, joints));
    attribute(4, 4, GL_FLOAT, offsetof(GpuVertex, weights));
    attribute(5, 4, GL_FLOAT, offsetof(GpuVertex, color));
    attribute(6, 4, GL_FLOAT, offsetof(GpuVertex, emission_gloss));
    attribute(7, 4, GL_FLOAT, offsetof(GpuVertex, look));
    glGenBuffers(1, &g.indices);
    // The vertex array remembers this binding, so it must happen while g.vao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    return g;
}

// Keeps the map entries and their lists' capacity for the next batch; a model not added again has
// an empty run, which upload leaves out.
void AssetMeshes::begin() {
    for (auto& [mesh, bucket] : buckets_)
        for (auto& list : bucket) list.clear();
    palette_.clear();
    runs_.clear();
    instance_count_ = 0;
}

void AssetMeshes::add(const ModelAsset& asset, Group group, const glm::mat4& model,
                      const AssetLook& look, const std::vector<glm::mat4>& nodes,
                      const std::vector<glm::mat4>& skin, TextureArray& textures) {
    // Also makes sure that upload finds each bucketed model in models_.
    if (gpu(asset, textures).total == 0) return;
    Record r;
    r.model = model;
    r.slot_color = look.slot_color;
    r.slot_emission = look.slot_emission;
    // The palette start counts texels from the first matrix of the batch; upload adds the space
    // the records take, which is not known until the batch is complete.
    r.params =
        glm::vec4(look.alpha, static_cast<float>(palette_.size()), look.mask ? 1.0f : 0.0f, 0.0f);
    r.emission = glm::vec4(look.emission, 0.0f);
    // `skin` must hold one matrix per joint of the asset, or rigid vertices would pick the wrong
    // entry. 20 joints and 30 nodes take 50 * 4 = 200 texels.
    for (const auto* matrices : {&skin, &nodes})
        for (const glm::mat4& m : *matrices)
            for (int c = 0; c < 4; ++c) palette_.push_back(m[c]);
    buckets_[&asset][group].push_back(r);
}

void AssetMeshes::upload() {
    data_.clear();
    int records = 0;
    for (const auto& [model, bucket] : buckets_)
        for (const auto& list : bucket) records += static_cast<int>(list.size());
    // With 3 records the palette starts at texel 42, so an instance whose matrices began at 200
    // finds them at 242.
    const int palette_base = records * kTexelsPerInstance;
    int at_record = 0;
    for (auto& [model, bucket] : buckets_) {
        // Group counts of 2, 3, 0, 1, 0, 0 in the first model give 0, 2, 5, 5, 6, 6, 6; an empty
        // group starts where the next one does.
        Range range{};
        for (std::size_t g = 0; g < kGroupCount; ++g) {
            range[g] = at_record;
            for (Record r : bucket[g]) {
                r.params.y += static_cast<float>(palette_base);
                const auto* texels = reinterpret_cast<const glm::vec4*>(&r);
                data_.insert(data_.end(), texels, texels + kTexelsPerInstance);
                ++at_record;
            }
        }
        range[kGroupCount] = at_record;
        if (range[kGroupCount] > range[0]) runs_.emplace_back(&models_.at(model), range);
    }
    instance_count_ = static_cast<std::size_t>(records);
    data_.insert(data_.end(), palette_.begin(), palette_.end());
    if (data_.empty()) return;
    const int rows = static_cast<int>((data_.size() + kDataWidth - 1) / kDataWidth);
    // Pads the last row, since the transfer below reads whole rows: 1500 texels become 2 rows,
    // 2048 texels.
    data_.resize(static_cast<std::size_t>(rows) * kDataWidth, glm::vec4(0.0f));
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Grows to at least double and does not shrink, so reallocation stays rare: needing 5 rows
    // with 4 there makes 8. Rows past this batch may hold old texels, outside its records and
    // palette.
    if (rows > texture_rows_) {
        texture_rows_ = std::max(rows, texture_rows_ * 2);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kDataWidth, texture_rows_, 0, GL_RGBA, GL_FLOAT,
                     nullptr);
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kDataWidth, rows, GL_RGBA, GL_FLOAT, data_.data());
    glBindTexture(GL_TEXTURE_2D, 0);
}

void AssetMeshes::draw_range(const Gpu& g, int first, int count, GLsizei index_from,
                             GLsizei index_to, GLint first_uniform) const {
    if (count <= 0 || index_to <= index_from) return;
    glBindVertexArray(g.vao);
    // gl_InstanceID starts from 0 in each call, so the position of the run's first record has to
    // go in separately.
    glUniform1i(first_uniform, first);
    glDrawElementsInstanced(GL_TRIANGLES, index_to - index_from, GL_UNSIGNED_INT,
                            at(static_cast<std::size_t>(index_from) * sizeof(std::uint32_t)),
                            count);
    ++draw_calls_;
}

void AssetMeshes::draw(Pass pass, ShaderProgram& program) const {
    if (runs_.empty()) return;
    glActiveTexture(GL_TEXTURE0 + kDataUnit);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(program.uniform("u_data"), static_cast<GLint>(kDataUnit));
    const GLint first = program.uniform("u_first");
    for (const auto& [g, r] : runs_) {
        // The cases rely on the order of Group. With a range of 0, 2, 5, 5, 6, 6, 6 the shadow
        // pass draws records 0 to 4 and the lit pass 2 to 5, leaving out shadow-only and faded
        // ones.
        switch (pass) {
            case Pass::shadow:
                draw_range(*g, r[kShadowOnly], r[kOccluder] - r[kShadowOnly], 0, g->casters, first);
                break;
            case Pass::depth:
                draw_range(*g, r[kOccludingCaster], r[kOther] - r[kOccludingCaster], 0, g->solid,
                           first);
                break;
            case Pass::lit:
                draw_range(*g, r[kCaster], r[kFaded] - r[kCaster], 0, g->solid, first);
                break;
            case Pass::transparent:
                draw_range(*g, r[kCaster], r[kFaded] - r[kCaster], g->solid, g->total, first);
                // A faded instance draws whole here, its solid triangles too, as the lit pass left
                // it out.
                draw_range(*g, r[kFaded], r[kGroupCount] - r[kFaded], 0, g->total, first);
                break;
        }
    }
    glBindVertexArray(0);
}

}  // namespace velmaro::desktop
