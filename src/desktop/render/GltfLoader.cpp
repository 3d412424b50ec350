// The one place that reads glTF: tinygltf's implementation is compiled here, without its
// image codecs (our models carry no pictures: textures come from TextureLibrary by name).
#define TINYGLTF_IMPLEMENTATION
#include "desktop/render/GltfLoader.hpp"

#include <tiny_gltf.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>
#include <limits>
#include <map>
#include <optional>
#include <sstream>

namespace velmaro::desktop {

namespace {

// Any error of the reading, before the file's name is put in front.
struct Fault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Joins its parts into one message and throws it as a Fault. It never returns, which lets number()
// and triangles() end in it without a return value. Callers further out catch the Fault, put their
// own context in front and throw again, so a message grows from the inside outwards.
template <typename... Parts>
[[noreturn]] void fail(const Parts&... parts) {
    std::ostringstream text;
    (text << ... << parts);
    throw Fault(text.str());
}

// Reads one accessor's elements as floats (normalised integers scaled to 0..1 or -1..1)
// or as whole numbers, after checking that every byte it names lies inside its buffer.
class AccessorReader {
public:
    // Checks every link from accessor to buffer view to buffer before following it, since the
    // file's indices may be negative or too large. Once this has run, number() may read element i
    // below count() without further checks. The reader keeps pointers into the model, which must
    // outlive it and stay unchanged.
    AccessorReader(const tinygltf::Model& model, int index, const char* what) : what_(what) {
        if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size())
            fail(what, ": accessor ", index, " does not exist");
        accessor_ = &model.accessors[static_cast<std::size_t>(index)];
        const tinygltf::Accessor& a = *accessor_;
        if (a.sparse.isSparse) fail(what, ": sparse accessors are not read");
        components_ = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
        component_size_ =
            tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
        // The tinygltf lookups give a negative size for a type they do not know, so this has to
        // come before the sizes are multiplied and cast to an unsigned number below.
        if (components_ <= 0 || component_size_ <= 0)
            fail(what, ": accessor ", index, " has an unknown type");
        if (a.bufferView < 0) fail(what, ": accessor ", index, " has no buffer view");
        if (static_cast<std::size_t>(a.bufferView) >= model.bufferViews.size())
            fail(what, ": accessor ", index, " names buffer view ", a.bufferView,
                 ", which does not exist");
        const tinygltf::BufferView& view =
            model.bufferViews[static_cast<std::size_t>(a.bufferView)];
        if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size())
            fail(what, ": buffer view ", a.bufferView, " names a buffer that does not exist");
        const std::vector<unsigned char>& data =
            model.buffers[static_cast<std::size_t>(view.buffer)].data;
        const std::size_t element = static_cast<std::size_t>(components_ * component_size_);
        // A stride of zero means the elements are packed tightly, so the step is the element's own
        // size: 12 bytes for three floats. Interleaved data gives a larger step.
        stride_ = view.byteStride != 0 ? view.byteStride : element;
        // The offset is compared first so that the subtraction after it cannot go below zero.
        if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset)
            fail(what, ": buffer view ", a.bufferView, " runs past the end of its buffer");
        // Counted in elements that fit, so that a vast count cannot wrap the sum round.
        const std::size_t length = view.byteLength;
        // The last element needs its own bytes but not a whole stride after it. With 12-byte
        // elements, a stride of 20 and 52 bytes of data, (52 - 12) / 20 = 2, so a count of 3
        // passes (count - 1 = 2) and 4 is refused. A stride smaller than the element is refused,
        // and an empty accessor passes whatever its offset.
        const bool fits =
            a.count == 0 ||
            (stride_ >= element && a.byteOffset <= length && element <= length - a.byteOffset &&
             a.count - 1 <= (length - a.byteOffset - element) / stride_);
        if (!fits)
            fail(what, ": accessor ", index, " reads past the end of its data (", a.count,
                 " elements from byte ", a.byteOffset, " of ", length, ")");
        bytes_ = data.data() + view.byteOffset + a.byteOffset;
    }

    std::size_t count() const { return accessor_->count; }
    int components() const { return components_; }
    int component_type() const { return accessor_->componentType; }

    // Component `c` of element `i`.
    double number(std::size_t i, int c) const {
        const unsigned char* p =
            bytes_ + i * stride_ + static_cast<std::size_t>(c * component_size_);
        const bool norm = accessor_->normalized;
        // Every component type comes out as a double, which holds all 32-bit whole numbers
        // exactly, so indices and joint numbers survive the trip through it.
        switch (accessor_->componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT:
                return read<float>(p);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return norm ? read<std::uint8_t>(p) / 255.0 : read<std::uint8_t>(p);
            case TINYGLTF_COMPONENT_TYPE_BYTE:
                // A signed byte goes down to -128, and -128 / 127 is about -1.008, so the result
                // is held at -1. Signed shorts get the same treatment below.
                return norm ? std::max(read<std::int8_t>(p) / 127.0, -1.0) : read<std::int8_t>(p);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
                return norm ? read<std::uint16_t>(p) / 65535.0 : read<std::uint16_t>(p);
            case TINYGLTF_COMPONENT_TYPE_SHORT:
                return norm ? std::max(read<std::int16_t>(p) / 32767.0, -1.0)
                            : read<std::int16_t>(p);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
                return read<std::uint32_t>(p);
            default:
                fail(what_, ": components of an unsupported type");
        }
    }
    // Components the accessor lacks stay 0 and those past the fourth are left out, so a
    // two-component uv comes back as (u, v, 0, 0).
    glm::vec4 vec(std::size_t i) const {
        glm::vec4 v(0.0f);
        for (int c = 0; c < std::min(components_, 4); ++c) v[c] = static_cast<float>(number(i, c));
        return v;
    }

    // States what the caller is about to read: an exact component count and a list of component
    // types. Call it after construction and before the values are used, because the constructor
    // accepts any type it can measure, even one the caller has no use for.
    void expect(int components, std::initializer_list<int> types) const {
        if (components_ != components)
            fail(what_, ": ", components_, " components where ", components, " are read");
        if (std::find(types.begin(), types.end(), accessor_->componentType) == types.end())
            fail(what_, ": components of type ", accessor_->componentType, " are not read here");
    }

private:
    template <typename T>
    static double read(const unsigned char* p) {
        T value;
        // Copied byte by byte because the file's offsets need not suit T's alignment, and reading
        // through a cast pointer would then be undefined.
        std::memcpy(&value, p, sizeof value);
        return static_cast<double>(value);
    }

    // Kept as a bare pointer for the messages, so it must outlive the reader; the callers here
    // pass string literals.
    const char* what_;
    const tinygltf::Accessor* accessor_ = nullptr;
    int components_ = 0, component_size_ = 0;
    std::size_t stride_ = 0;
    const unsigned char* bytes_ = nullptr;
};

constexpr int kFloat = TINYGLTF_COMPONENT_TYPE_FLOAT;
constexpr int kUByte = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
constexpr int kUShort = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
constexpr int kUInt = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;

// The file's nodes in an order where every parent comes before its children: old index ->
// new index. A node with two parents, or a loop of nodes, is refused.
std::vector<int> parents_first(const tinygltf::Model& model, std::vector<int>& parent_of) {
    const std::size_t n = model.nodes.size();
    // parent_of is indexed by the file's own node numbers, and -1 marks a root. read() uses it
    // again later and translates its entries into the new order.
    parent_of.assign(n, -1);
    for (std::size_t i = 0; i < n; ++i) {
        for (int child : model.nodes[i].children) {
            if (child < 0 || static_cast<std::size_t>(child) >= n)
                fail("node '", model.nodes[i].name, "' has child ", child,
                     ", which does not exist");
            if (static_cast<std::size_t>(child) == i)
                fail("node '", model.nodes[i].name, "' is its own child");
            // This also catches a child listed twice by the same parent. With one parent at most,
            // the walk below can push no node twice, so it ends even when the file holds a loop.
            if (parent_of[static_cast<std::size_t>(child)] >= 0)
                fail("node '", model.nodes[static_cast<std::size_t>(child)].name,
                     "' has two parents");
            parent_of[static_cast<std::size_t>(child)] = static_cast<int>(i);
        }
    }
    std::vector<int> order;
    order.reserve(n);
    std::vector<int> stack;
    // Roots are pushed from last to first so that the lowest number is popped first, which keeps
    // the new order close to the file's.
    for (std::size_t i = n; i-- > 0;)
        if (parent_of[i] < 0) stack.push_back(static_cast<int>(i));
    while (!stack.empty()) {
        const int at = stack.back();
        stack.pop_back();
        order.push_back(at);
        const std::vector<int>& children = model.nodes[static_cast<std::size_t>(at)].children;
        // Children go on the stack in reverse for the same reason, giving a depth-first walk with
        // the first child right behind its parent. If node 0 has child 2 and node 1 is another
        // root, the order is 0, 2, 1.
        for (auto c = children.rbegin(); c != children.rend(); ++c) stack.push_back(*c);
    }
    // Every node has at most one parent, so what the roots do not reach hangs in a loop.
    if (order.size() != n) {
        std::vector<bool> reached(n, false);
        for (int i : order) reached[static_cast<std::size_t>(i)] = true;
        const auto lost = std::find(reached.begin(), reached.end(), false) - reached.begin();
        fail("node '", model.nodes[static_cast<std::size_t>(lost)].name,
             "' lies in a loop of nodes (each the parent of the next)");
    }
    // Turns the order inside out: order[k] is the old index at new place k, while callers look up
    // the new place by old index. The order 0, 2, 1 means old node 2 moves to place 1.
    std::vector<int> new_index(n, -1);
    for (std::size_t k = 0; k < n; ++k)
        new_index[static_cast<std::size_t>(order[k])] = static_cast<int>(k);
    return new_index;
}

// Reads the placement from a matrix if there is one, otherwise from separate translation, rotation
// and scale. Parts the file leaves out keep AssetNode's own defaults. Parent and mesh are not set
// here, because they depend on the new node order that read() knows.
AssetNode read_node(const tinygltf::Node& node) {
    AssetNode out;
    out.name = node.name;
    if (node.matrix.size() == 16) {
        glm::dmat4 m;
        // Both glTF and glm store matrices column by column, so the sixteen numbers can be copied
        // straight across.
        std::copy(node.matrix.begin(), node.matrix.end(), glm::value_ptr(m));
        glm::vec3 skew;
        glm::vec4 perspective;
        glm::quat rotation;
        // The animator's channels replace translation, rotation or scale one at a time, so a
        // matrix has to be split into those three. The skew and perspective that glm also hands
        // back are not kept.
        if (!glm::decompose(glm::mat4(m), out.scale, rotation, out.translation, skew, perspective))
            fail("node '", node.name, "' has a matrix that is not a placement");
        out.rotation = rotation;
        return out;
    }
    if (!node.matrix.empty())
        fail("node '", node.name, "' has a matrix of ", node.matrix.size(), " numbers");
    if (node.translation.size() == 3)
        out.translation = {node.translation[0], node.translation[1], node.translation[2]};
    // glTF writes a quaternion as x, y, z, w but glm's constructor takes w first, hence index 3 in
    // front. Normalising removes the rounding left by the file's decimal numbers.
    if (node.rotation.size() == 4)
        out.rotation = glm::normalize(
            glm::quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                      static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
    if (node.scale.size() == 3) out.scale = {node.scale[0], node.scale[1], node.scale[2]};
    return out;
}

// Overwrites the fallback value by value, so a short or empty list keeps the fallback's remaining
// components. Three emissive numbers, for example, leave the fourth at 0.
glm::vec4 factor(const std::vector<double>& values, glm::vec4 fallback) {
    for (std::size_t i = 0; i < std::min<std::size_t>(values.size(), 4); ++i)
        fallback[static_cast<int>(i)] = static_cast<float>(values[i]);
    return fallback;
}

AssetMaterial read_material(const tinygltf::Material& m) {
    AssetMaterial out;
    // read_material_name reports trouble as std::invalid_argument, which load() does not catch. It
    // is turned into a Fault here so that the message gains the material's name and later the
    // file's.
    try {
        GltfLoader::read_material_name(m.name, out);
    } catch (const std::invalid_argument& e) {
        fail("material '", m.name, "': ", e.what());
    }
    out.color = factor(m.pbrMetallicRoughness.baseColorFactor, glm::vec4(1.0f));
    // Gloss is roughness turned round: a roughness of 0.3 gives 0.7, and a fully rough material
    // gives 0. The clamp keeps values outside 0 to 1 in the file from leaving that range.
    out.gloss =
        std::clamp(1.0f - static_cast<float>(m.pbrMetallicRoughness.roughnessFactor), 0.0f, 1.0f);
    float strength = 1.0f;
    if (auto e = m.extensions.find("KHR_materials_emissive_strength"); e != m.extensions.end()) {
        if (e->second.Has("emissiveStrength") && e->second.Get("emissiveStrength").IsNumber())
            strength = static_cast<float>(e->second.Get("emissiveStrength").GetNumberAsDouble());
    }
    // The strength extension lets light go beyond 1: a factor of (1, 0.5, 0) with strength 4
    // becomes (4, 2, 0). Without the extension the strength is 1 and the factor stands as written.
    out.emission = glm::vec3(factor(m.emissiveFactor, glm::vec4(0.0f))) * strength;
    if (m.alphaMode == "BLEND") out.transparent = true;
    return out;
}

// Joints of the file's skins merged into one list for the whole model.
class SkinMerger {
public:
    SkinMerger(const tinygltf::Model& model, const std::vector<int>& new_index, AssetSkin& skin)
        : model_(model), new_index_(new_index), skin_(skin) {}

    // The model's joint index for each joint of file skin `index`.
    const std::vector<int>& joints_of(int index) {
        // Several nodes may wear the same skin, so its mapping is worked out once and handed back
        // on later calls.
        if (auto found = mapped_.find(index); found != mapped_.end()) return found->second;
        if (index < 0 || static_cast<std::size_t>(index) >= model_.skins.size())
            fail("skin ", index, " does not exist");
        const tinygltf::Skin& s = model_.skins[static_cast<std::size_t>(index)];
        // All joints are checked before the first is added, since new_index_ is indexed with them
        // unchecked further down.
        for (int node : s.joints) {
            if (node < 0 || static_cast<std::size_t>(node) >= new_index_.size())
                fail("skin '", s.name, "' names node ", node, ", which does not exist");
        }
        // glTF lets a skin leave out its inverse bind matrices, and they then count as identity.
        std::vector<glm::mat4> inverse(s.joints.size(), glm::mat4(1.0f));
        if (s.inverseBindMatrices >= 0) {
            const AccessorReader r(model_, s.inverseBindMatrices, "skin's inverse bind matrices");
            r.expect(16, {kFloat});
            // More matrices than joints are accepted and the surplus is ignored; fewer would leave
            // joints without a bind pose.
            if (r.count() < s.joints.size())
                fail("skin '", s.name, "' has ", s.joints.size(), " joints but ", r.count(),
                     " inverse bind matrices");
            for (std::size_t j = 0; j < s.joints.size(); ++j)
                for (int c = 0; c < 16; ++c)
                    glm::value_ptr(inverse[j])[c] = static_cast<float>(r.number(j, c));
        }
        std::vector<int> out;
        for (std::size_t j = 0; j < s.joints.size(); ++j) {
            const auto node = static_cast<std::size_t>(s.joints[j]);
            out.push_back(add(new_index_[node], inverse[j], s.name));
        }
        // A std::map does not move its entries when others are added, so the reference returned
        // here stays good while further skins are merged. read_mesh holds on to it as a pointer.
        return mapped_[index] = std::move(out);
    }

private:
    // Finds the node in the merged list or appends it, and returns its place there. If one skin
    // has nodes 5 and 7 and the next has 7 and 9, the list becomes 5, 7, 9 and the second skin
    // maps to 1 and 2.
    int add(int node, const glm::mat4& inverse, const std::string& skin_name) {
        for (std::size_t k = 0; k < skin_.joints.size(); ++k) {
            if (skin_.joints[k] != node) continue;
            // A merged joint has room for one inverse bind matrix, so two skins may share it only
            // if theirs agree. They are compared column by column with a small tolerance, as
            // exporters round.
            for (int c = 0; c < 4; ++c)
                if (glm::length(skin_.inverse_bind[k][c] - inverse[c]) > 1e-3f)
                    fail("skin '", skin_name,
                         "' binds a joint in another pose than the model's other skin");
            return static_cast<int>(k);
        }
        skin_.joints.push_back(node);
        skin_.inverse_bind.push_back(inverse);
        return static_cast<int>(skin_.joints.size() - 1);
    }

    // The model and the index table are borrowed and must outlive the merger. skin_ is the asset's
    // own skin, filled as joints_of is called, so a skin that no mesh node wears adds nothing to
    // it.
    const tinygltf::Model& model_;
    const std::vector<int>& new_index_;
    AssetSkin& skin_;
    std::map<int, std::vector<int>> mapped_;
};

// The triangles of one primitive, as indices into its own vertices.
std::vector<std::uint32_t> triangles(const tinygltf::Model& model, const tinygltf::Primitive& p,
                                     std::size_t vertex_count) {
    std::vector<std::uint32_t> list;
    if (p.indices >= 0) {
        const AccessorReader r(model, p.indices, "indices");
        r.expect(1, {kUByte, kUShort, kUInt});
        list.reserve(r.count());
        for (std::size_t i = 0; i < r.count(); ++i) {
            const double v = r.number(i, 0);
            // Checked before the cast, so that add_primitive and fill_normals can use the indices
            // without looking again. With 8 vertices the highest index accepted is 7.
            if (v >= static_cast<double>(vertex_count))
                fail("index ", static_cast<std::uint64_t>(v), " is beyond the ", vertex_count,
                     " vertices");
            list.push_back(static_cast<std::uint32_t>(v));
        }
    } else {
        // Without an index accessor the vertices are used in the order they are stored, which is
        // the same as the list 0, 1, 2 and so on.
        for (std::size_t i = 0; i < vertex_count; ++i)
            list.push_back(static_cast<std::uint32_t>(i));
    }
    std::vector<std::uint32_t> out;
    switch (p.mode) {
        case TINYGLTF_MODE_TRIANGLES:
            if (list.size() % 3 != 0) fail(list.size(), " indices do not make whole triangles");
            return list;
        case TINYGLTF_MODE_TRIANGLE_STRIP:
            for (std::size_t i = 2; i < list.size(); ++i) {
                // Each step of a strip reuses the two vertices before it, which turns every second
                // triangle the other way round. Swapping the last two corners on odd steps
                // restores the winding: vertices 0, 1, 2, 3 give the triangles 0, 1, 2 and 1, 3,
                // 2.
                const bool odd = i % 2 != 0;
                out.insert(out.end(),
                           {list[i - 2], odd ? list[i] : list[i - 1], odd ? list[i - 1] : list[i]});
            }
            return out;
        case TINYGLTF_MODE_TRIANGLE_FAN:
            // Every triangle shares the first vertex: 0, 1, 2, 3 give 0, 1, 2 and 0, 2, 3. As with
            // strips, fewer than three indices give no triangles.
            for (std::size_t i = 2; i < list.size(); ++i)
                out.insert(out.end(), {list[0], list[i - 1], list[i]});
            return out;
        default:
            fail("primitives of mode ", p.mode, " (points or lines) are not drawn");
    }
}

// Normals for a primitive that has none: each vertex the sum of its faces'.
void fill_normals(std::vector<AssetVertex>& v, const std::vector<std::uint32_t>& idx,
                  std::size_t first) {
    // Starts at the primitive's own first vertex, so normals already read for earlier primitives
    // of the same mesh are left alone.
    for (std::size_t i = first; i < v.size(); ++i) v[i].normal = glm::vec3(0.0f);
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        AssetVertex& a = v[first + idx[t]];
        AssetVertex& b = v[first + idx[t + 1]];
        AssetVertex& c = v[first + idx[t + 2]];
        // The cross product is left at its full length, twice the triangle's area, so large faces
        // pull the shared normal more than small ones.
        const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        a.normal += n;
        b.normal += n;
        c.normal += n;
    }
    for (std::size_t i = first; i < v.size(); ++i) {
        const float l = glm::length(v[i].normal);
        // A vertex in no triangle, or one whose faces cancel out, has no direction to normalise;
        // it gets straight up in place of a division by zero.
        v[i].normal = l > 1e-12f ? v[i].normal / l : glm::vec3(0.0f, 1.0f, 0.0f);
    }
}

// Gives the accessor index, or -1 when the primitive lacks the attribute, so callers test for a
// value of at least 0.
int attribute(const tinygltf::Primitive& p, const char* name) {
    const auto found = p.attributes.find(name);
    return found == p.attributes.end() ? -1 : found->second;
}

// Appends one primitive to the mesh, so that all of a mesh's primitives share one vertex list and
// one index list. A null joints means the node has no skin, and any joint data in the file is then
// passed over. joint_count is the size of the file's skin, not of the merged one, because JOINTS_0
// counts within the file's skin.
void add_primitive(const tinygltf::Model& model, const tinygltf::Primitive& p,
                   const std::vector<int>* joints, std::size_t joint_count, AssetMesh& mesh) {
    const int position = attribute(p, "POSITION");
    if (position < 0) fail("a primitive has no POSITION");
    const AccessorReader positions(model, position, "POSITION");
    positions.expect(3, {kFloat});
    const std::size_t first = mesh.vertices.size();
    const std::size_t count = positions.count();
    mesh.vertices.resize(first + count);
    if (p.material >= static_cast<int>(model.materials.size()))
        fail("a primitive wears material ", p.material, ", which does not exist");
    // A primitive without a material carries -1 and is given material 0. That one exists even when
    // the file has none, because read() adds a default.
    const auto material = static_cast<std::uint16_t>(std::max(p.material, 0));
    std::optional<AccessorReader> normals, uvs, joint_ids, weights;
    if (int a = attribute(p, "NORMAL"); a >= 0) {
        normals.emplace(model, a, "NORMAL");
        normals->expect(3, {kFloat});
    }
    if (int a = attribute(p, "TEXCOORD_0"); a >= 0) {
        uvs.emplace(model, a, "TEXCOORD_0");
        uvs->expect(2, {kFloat, kUByte, kUShort});
    }
    if (int a = attribute(p, "JOINTS_0"); a >= 0 && joints != nullptr) {
        joint_ids.emplace(model, a, "JOINTS_0");
        joint_ids->expect(4, {kUByte, kUShort});
    }
    if (int a = attribute(p, "WEIGHTS_0"); a >= 0 && joints != nullptr) {
        weights.emplace(model, a, "WEIGHTS_0");
        weights->expect(4, {kFloat, kUByte, kUShort});
    }
    if (joints != nullptr && (!joint_ids || !weights))
        fail("a skinned primitive lacks JOINTS_0 or WEIGHTS_0");
    // The loop below reads every attribute up to POSITION's count, so a shorter one would be read
    // past its end. A longer one does no harm.
    for (const auto* r : {&normals, &uvs, &joint_ids, &weights})
        if (*r && (*r)->count() < count)
            fail("a primitive's attribute has fewer values than its POSITION");
    for (std::size_t i = 0; i < count; ++i) {
        AssetVertex& v = mesh.vertices[first + i];
        v.position = glm::vec3(positions.vec(i));
        if (normals) v.normal = glm::vec3(normals->vec(i));
        if (uvs) v.uv = glm::vec2(uvs->vec(i));
        v.material = material;
        if (!joint_ids) continue;
        const glm::vec4 w = weights->vec(i);
        const float total = w.x + w.y + w.z + w.w;
        // Weights are scaled to add up to 1, so (2, 2, 0, 0) becomes (0.5, 0.5, 0, 0). A vertex
        // with no weight at all is tied wholly to its first joint, as dividing by its total would
        // give no usable number.
        v.weights = total > 1e-6f ? w / total : glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);
        for (int c = 0; c < 4; ++c) {
            const auto j = static_cast<std::size_t>(joint_ids->number(i, c));
            if (j >= joint_count) {
                if (v.weights[c] == 0.0f) continue;  // an unused slot may hold anything
                fail("vertex ", i, " names joint ", j, " of a skin of ", joint_count, " joints");
            }
            // Goes from the file skin's numbering to the model's merged one. The vertex stores a
            // joint in one byte, so 255 is the highest place that fits; the limit is on the merged
            // list and can be met by several smaller skins together.
            const int merged = (*joints)[j];
            if (merged > 255) fail("the skin has more than 256 joints");
            v.joints[c] = static_cast<std::uint8_t>(merged);
        }
    }
    const std::vector<std::uint32_t> idx = triangles(model, p, count);
    // Has to follow the vertex loop, because the normals are worked out from the positions stored
    // there. The indices are still the primitive's own here, which is why first is passed along.
    if (!normals) fill_normals(mesh.vertices, idx, first);
    // Moves the indices to where this primitive's vertices landed: after 24 earlier vertices, 0,
    // 1, 2 become 24, 25, 26.
    for (std::uint32_t i : idx) mesh.indices.push_back(static_cast<std::uint32_t>(first) + i);
}

// Reads the mesh one node carries. A file mesh carried by two nodes is read twice, once for each,
// because the result holds its node and its skin's joint numbers.
AssetMesh read_mesh(const tinygltf::Model& model, const tinygltf::Node& node, int new_node,
                    SkinMerger& skins) {
    if (node.mesh < 0 || static_cast<std::size_t>(node.mesh) >= model.meshes.size())
        fail("node '", node.name, "' carries mesh ", node.mesh, ", which does not exist");
    const tinygltf::Mesh& source = model.meshes[static_cast<std::size_t>(node.mesh)];
    AssetMesh mesh;
    mesh.name = source.name;
    mesh.node = new_node;
    const std::vector<int>* joints = nullptr;
    std::size_t joint_count = 0;
    if (node.skin >= 0) {
        // Must come before the next line, since joints_of is what checks that the skin's index
        // exists.
        joints = &skins.joints_of(node.skin);
        joint_count = model.skins[static_cast<std::size_t>(node.skin)].joints.size();
        mesh.skinned = true;
    }
    try {
        for (const tinygltf::Primitive& p : source.primitives)
            add_primitive(model, p, joints, joint_count, mesh);
    } catch (const Fault& e) {
        fail("mesh '", source.name, "': ", e.what());
    }
    if (!mesh.vertices.empty()) {
        // The box starts from a real vertex rather than from zero, so it does not stretch to an
        // origin the mesh may not touch. It is in the mesh's own space, before the node's
        // placement. A mesh with no vertices keeps the defaults.
        mesh.min = mesh.max = mesh.vertices.front().position;
        for (const AssetVertex& v : mesh.vertices) {
            mesh.min = glm::min(mesh.min, v.position);
            mesh.max = glm::max(mesh.max, v.position);
        }
    }
    return mesh;
}

// Turns one channel into matching lists of times and values, one value for each key. The node
// passed in is already in the new order. All values are held as vec4: a translation or scale
// leaves w at 0, a rotation uses x, y, z, w as in the file.
AnimationChannel read_channel(const tinygltf::Model& model, const tinygltf::Animation& anim,
                              const tinygltf::AnimationChannel& ch, int node) {
    if (ch.sampler < 0 || static_cast<std::size_t>(ch.sampler) >= anim.samplers.size())
        fail("a channel names sampler ", ch.sampler, ", which does not exist");
    const tinygltf::AnimationSampler& s = anim.samplers[static_cast<std::size_t>(ch.sampler)];
    AnimationChannel out;
    out.node = node;
    int components = 3;
    if (ch.target_path == "translation") {
        out.path = ChannelPath::translation;
    } else if (ch.target_path == "rotation") {
        out.path = ChannelPath::rotation;
        components = 4;
    } else if (ch.target_path == "scale") {
        out.path = ChannelPath::scale;
    } else {
        fail("a channel moves '", ch.target_path, "', which is not read");
    }
    std::size_t per_key = 1, value_at = 0;
    if (s.interpolation == "STEP") {
        out.interpolation = Interpolation::step;
    } else if (s.interpolation == "CUBICSPLINE") {
        per_key = 3;  // in-tangent, value, out-tangent: the values alone, joined straight
        value_at = 1;
    } else if (s.interpolation != "LINEAR" && !s.interpolation.empty()) {
        fail("interpolation '", s.interpolation, "' is not read");
    }
    const AccessorReader times(model, s.input, "key times");
    times.expect(1, {kFloat});
    const AccessorReader values(model, s.output, "key values");
    if (values.components() != components)
        fail("a ", ch.target_path, " channel has values of ", values.components(), " components");
    // A cubic channel stores three entries for each key, so 10 times need 30 values. The loop then
    // takes the middle one: key 2 reads entry 2 * 3 + 1 = 7.
    if (values.count() != times.count() * per_key)
        fail("a channel has ", times.count(), " key times but ", values.count(), " values");
    for (std::size_t k = 0; k < times.count(); ++k) {
        const auto t = static_cast<float>(times.number(k, 0));
        // Times must be finite and may not go back; one equal to the time before it is accepted.
        // Because of this order, read() can take the last time as the channel's end.
        if (!std::isfinite(t) || (!out.times.empty() && t < out.times.back()))
            fail("a channel's key times do not increase");
        out.times.push_back(t);
        glm::vec4 v = values.vec(k * per_key + value_at);
        if (out.path == ChannelPath::rotation) {
            const float l = glm::length(v);
            // Rotations are brought to unit length, and one too short to have a direction becomes
            // the identity.
            v = l > 1e-6f ? v / l : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
        }
        out.values.push_back(v);
    }
    return out;
}

// Builds the asset in an order the parts depend on: nodes first, for the new numbering, then
// materials, then meshes with their skins, then actions. Everything stored in the asset uses the
// new node indices, never the file's.
ModelAsset read(const tinygltf::Model& model, std::string name) {
    ModelAsset asset;
    asset.name = std::move(name);
    std::vector<int> parent_of;
    const std::vector<int> new_index = parents_first(model, parent_of);
    asset.nodes.resize(model.nodes.size());
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        AssetNode& n = asset.nodes[static_cast<std::size_t>(new_index[i])];
        n = read_node(model.nodes[i]);
        n.parent = parent_of[i] < 0 ? -1 : new_index[static_cast<std::size_t>(parent_of[i])];
    }
    for (const tinygltf::Material& m : model.materials) asset.materials.push_back(read_material(m));
    if (asset.materials.empty()) {
        AssetMaterial plain;
        plain.name = "default";
        asset.materials.push_back(plain);
    }
    SkinMerger skins(model, new_index, asset.skin);
    // Meshes in the new node order, so they too read parents first.
    std::vector<int> old_index(new_index.size());
    // The reverse of new_index: the file's node for each new place, so the loop below can walk the
    // new order.
    for (std::size_t i = 0; i < new_index.size(); ++i)
        old_index[static_cast<std::size_t>(new_index[i])] = static_cast<int>(i);
    for (std::size_t k = 0; k < old_index.size(); ++k) {
        const tinygltf::Node& node = model.nodes[static_cast<std::size_t>(old_index[k])];
        if (node.mesh < 0) continue;
        // Taken before the mesh is appended, when the list's size is the index the mesh is about
        // to get.
        asset.nodes[k].mesh = static_cast<int>(asset.meshes.size());
        asset.meshes.push_back(read_mesh(model, node, static_cast<int>(k), skins));
    }
    for (const tinygltf::Animation& anim : model.animations) {
        AnimationClip clip;
        clip.name = anim.name;
        try {
            for (const tinygltf::AnimationChannel& ch : anim.channels) {
                if (ch.target_node < 0) continue;  // aims at nothing we have
                if (static_cast<std::size_t>(ch.target_node) >= new_index.size())
                    fail("a channel moves node ", ch.target_node, ", which does not exist");
                if (ch.target_path == "weights") continue;  // shape keys: none in our models
                clip.channels.push_back(read_channel(
                    model, anim, ch, new_index[static_cast<std::size_t>(ch.target_node)]));
                // A clip lasts until the latest key of any of its channels. A channel without keys
                // has no last time to ask for.
                if (!clip.channels.back().times.empty())
                    clip.duration = std::max(clip.duration, clip.channels.back().times.back());
            }
        } catch (const Fault& e) {
            fail("action '", anim.name, "': ", e.what());
        }
        asset.clips.push_back(std::move(clip));
    }
    return asset;
}

// Reads the whole text as one finite number; option is the full word and serves the message alone.
float number(std::string_view text, std::string_view option) {
    float value = 0.0f;
    // std::from_chars for floats is missing from some standard libraries we build with.
    const std::string s(text);
    char* end = nullptr;
    value = std::strtof(s.c_str(), &end);
    // The end must be reached, so "0.8x" is refused, as is the empty text of a bare "slot". strtof
    // also accepts "inf" and "nan", which the last test turns away.
    if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(value))
        throw std::invalid_argument("'" + std::string(option) + "' needs a number");
    return value;
}

}  // namespace

// The first word is the name and the rest are options in any order: "paint slot0 shade0.8" gives
// the name paint, slot 0 and shade 0.8. Fields with no option keep what the caller put in them,
// and a repeated option overwrites the earlier one. After a throw, the material may hold the words
// read so far.
void GltfLoader::read_material_name(std::string_view authored, AssetMaterial& m) {
    std::string_view text = authored;
    // Blender names a copy "glass.001".
    if (const auto dot = text.rfind('.');
        dot != std::string_view::npos && text.size() - dot == 4 &&
        std::all_of(text.begin() + static_cast<std::ptrdiff_t>(dot) + 1, text.end(),
                    [](char c) { return c >= '0' && c <= '9'; })) {
        text = text.substr(0, dot);
    }
    bool first = true;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        // With no space left, find gives npos and substr takes the rest as the last word. Doubled
        // spaces give empty words, which are skipped.
        const std::string_view word = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
        if (word.empty()) continue;
        if (first) {
            m.name = std::string(word);
            first = false;
        } else if (word.starts_with("slot")) {
            const float slot = number(word.substr(4), word);
            // The number is read as a float, so a fraction such as 1.5 has to be refused here
            // before the cast would cut it to 1.
            if (slot != std::floor(slot) || slot < 0.0f || slot > 3.0f)
                throw std::invalid_argument("'" + std::string(word) + "': slots are 0 to 3");
            m.slot = static_cast<int>(slot);
        } else if (word.starts_with("shade")) {
            m.shade = number(word.substr(5), word);
        } else if (word == "blink1" || word == "blink2") {
            m.blink = word.back() - '0';
        } else if (word.starts_with("tex:")) {
            m.texture = std::string(word.substr(4));
            if (m.texture.empty()) throw std::invalid_argument("'tex:' names no texture");
        } else if (word == "noshadow") {
            m.casts_shadow = false;
        } else {
            throw std::invalid_argument("unknown option '" + std::string(word) + "'");
        }
    }
    // Reached with first still set when the text was empty or held nothing but spaces.
    if (first) throw std::invalid_argument("the material has no name");
}

ModelAsset GltfLoader::load(const std::filesystem::path& path) {
    tinygltf::TinyGLTF gltf;
    tinygltf::Model model;
    std::string error, warning;
    const std::string file = path.string();
    std::error_code ec;
    // The form taking an error code does not throw, so a path that cannot be examined ends in the
    // same GltfError as a missing file.
    if (!std::filesystem::is_regular_file(path, ec)) throw GltfError(file + ": no such file");
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The lower-cased ending picks the parser: .gltf in any case is read as text, and every other
    // ending as the binary form.
    const bool ok = extension == ".gltf" ? gltf.LoadASCIIFromFile(&model, &error, &warning, file)
                                         : gltf.LoadBinaryFromFile(&model, &error, &warning, file);
    if (!ok) {
        while (!error.empty() && error.back() == '\n') error.pop_back();
        throw GltfError(file + ": not a glTF model we can read (" +
                        (error.empty() ? std::string("unreadable") : error) + ")");
    }
    try {
        // The asset is named after the file without its folder or ending. A Fault from any depth
        // is caught just below and leaves as a GltfError with the path in front.
        return read(model, path.stem().string());
    } catch (const Fault& e) {
        throw GltfError(file + ": " + e.what());
    }
}

}  // namespace velmaro::desktop
