// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>
#include <tiny_gltf.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <vector>

#include "desktop/render/GltfLoader.hpp"

namespace {

using velmaro::desktop::AssetMaterial;
using velmaro::desktop::ChannelPath;
using velmaro::desktop::GltfError;
using velmaro::desktop::GltfLoader;
using velmaro::desktop::Interpolation;
using velmaro::desktop::ModelAsset;

// What the fixture's data says where a broken file needs other bytes.
struct Bytes {
    // The skin lists two joints, so 0 and 1 are the valid numbers; the broken case sets 5.
    std::uint16_t second_joint = 1;  // the skinned triangle's second joint
    // The bulb has three vertices, so 2 is the highest index that still names one of them.
    std::uint32_t last_index = 2;    // the lamp's last index
    bool times_backwards = false;    // the arm's key times
};

// Appends tightly packed data to the one buffer and makes an accessor over it.
int accessor(tinygltf::Model& m, const void* data, std::size_t bytes, int component, int type,
             std::size_t count, bool normalized = false) {
    // Buffer 0 must already exist, which is why the fixture adds it before any data. The zero
    // padding starts each accessor on a four-byte boundary, as glTF needs for float and 32-bit
    // data: the three index bytes of the skinned triangle are followed by one zero before the next
    // accessor's bytes.
    std::vector<unsigned char>& buffer = m.buffers[0].data;
    while (buffer.size() % 4 != 0) buffer.push_back(0);
    tinygltf::BufferView view;
    view.buffer = 0;
    // Read after the padding and before the append, so it is the place where this data will start.
    view.byteOffset = buffer.size();
    view.byteLength = bytes;
    const auto* p = static_cast<const unsigned char*>(data);
    // The bytes are copied here, so callers may pass local arrays or temporaries that are gone
    // once the call ends.
    buffer.insert(buffer.end(), p, p + bytes);
    m.bufferViews.push_back(view);
    tinygltf::Accessor a;
    a.bufferView = static_cast<int>(m.bufferViews.size() - 1);
    a.byteOffset = 0;
    a.componentType = component;
    a.type = type;
    // The count is in elements, not in numbers: twelve joint values read as VEC4 are a count of 3.
    a.count = count;
    a.normalized = normalized;
    m.accessors.push_back(a);
    // glTF refers to accessors by their position in the list, so this index is what attributes,
    // indices, skins and samplers store.
    return static_cast<int>(m.accessors.size() - 1);
}

// T must be made of packed floats and agree with the type passed in, such as glm::vec3 with
// TINYGLTF_TYPE_VEC3; nothing here checks the pair. The byte length comes from sizeof(T) and the
// element count from the vector.
template <typename T>
int floats(tinygltf::Model& m, const std::vector<T>& values, int type) {
    return accessor(m, values.data(), values.size() * sizeof(T), TINYGLTF_COMPONENT_TYPE_FLOAT,
                    type, values.size());
}

tinygltf::Material material(const std::string& name) {
    tinygltf::Material mat;
    mat.name = name;
    return mat;
}

// A small model as Blender would write it, but with the children listed before their
// parents: a skinned triangle bound to "root" and "arm", a rigid lamp of two primitives
// (indexed and not) under the root, three materials by our naming, and an action using
// each interpolation.
tinygltf::Model fixture(const Bytes& bytes = {}) {
    // The order of construction matters: nodes, meshes, materials and joints refer to one another
    // by plain numbers, and the broken-file cases reach into the result by the same numbers.
    tinygltf::Model m;
    m.buffers.emplace_back();
    // The returned reference holds only until the next call, because adding a node may move the
    // vector's storage. Later settings on a node therefore go through m.nodes[i].
    auto node = [&m](const std::string& name) -> tinygltf::Node& {
        m.nodes.emplace_back().name = name;
        return m.nodes.back();
    };
    node("hand").translation = {0.0, -0.5, 0.0};  // 0
    node("body").mesh = 0;                        // 1
    m.nodes[1].skin = 0;
    // A quaternion in glTF's x, y, z, w order: a half angle with sine and cosine 0.7071068 is 45
    // degrees, so the arm is turned 90 degrees about z.
    node("arm").rotation = {0.0, 0.0, 0.7071068, 0.7071068};  // 2
    m.nodes[2].children = {0};
    node("root").translation = {0.0, 1.0, 0.0};  // 3
    m.nodes[3].children = {2, 4};
    node("lamp").mesh = 1;  // 4
    m.nodes[4].scale = {2.0, 2.0, 2.0};
    m.scenes.push_back({});
    // A scene lists its top nodes alone; the arm, lamp and hand are reached through their parents.
    // The skinned body stands beside the skeleton, not under it.
    m.scenes[0].nodes = {3, 1};
    m.defaultScene = 0;

    m.materials.push_back(material("paint slot0 shade0.8"));
    m.materials[0].pbrMetallicRoughness.baseColorFactor = {1.0, 0.0, 0.0, 1.0};
    // The loader reports gloss as one minus roughness, so 0.25 here is expected back as 0.75.
    m.materials[0].pbrMetallicRoughness.roughnessFactor = 0.25;
    m.materials.push_back(material("lamp blink2 noshadow"));
    m.materials[1].emissiveFactor = {1.0, 0.5, 0.0};
    // The strength multiplies the emissive factor: (1, 0.5, 0) times 4 should load as (4, 2, 0).
    tinygltf::Value::Object strength;
    strength["emissiveStrength"] = tinygltf::Value(4.0);
    m.materials[1].extensions["KHR_materials_emissive_strength"] = tinygltf::Value(strength);
    // The numbered ending is the kind Blender adds to a copied material; the loader is expected to
    // drop it and report "glass".
    m.materials.push_back(material("glass.001"));
    m.materials[2].alphaMode = "BLEND";

    // The skinned triangle.
    tinygltf::Primitive skinned;
    skinned.mode = TINYGLTF_MODE_TRIANGLES;
    skinned.material = 0;
    skinned.attributes["POSITION"] =
        floats(m, std::vector<glm::vec3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, TINYGLTF_TYPE_VEC3);
    skinned.attributes["NORMAL"] =
        floats(m, std::vector<glm::vec3>{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}, TINYGLTF_TYPE_VEC3);
    skinned.attributes["TEXCOORD_0"] =
        floats(m, std::vector<glm::vec2>{{0, 0}, {1, 0}, {0, 1}}, TINYGLTF_TYPE_VEC2);
    // Four joint numbers per vertex, three vertices. The numbers are positions in the skin's joint
    // list, not node numbers. The first vertex is shared between two joints, the last follows
    // joint 1 alone.
    const std::uint16_t joints[12] = {0, bytes.second_joint, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    skinned.attributes["JOINTS_0"] = accessor(
        m, joints, sizeof joints, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_VEC4, 3);
    // Normalised bytes that do not quite sum to one, as exporters round them.
    const std::uint8_t weights[12] = {100, 100, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0};
    // The normalized flag makes a stored 100 mean 100/255, about 0.392. The first vertex's weights
    // then add up to about 0.784, so the loader has to rescale them to 0.5 each.
    skinned.attributes["WEIGHTS_0"] =
        accessor(m, weights, sizeof weights, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                 TINYGLTF_TYPE_VEC4, 3, true);
    // Indices stored as single bytes; the bulb below stores its own as 32-bit values, so the
    // loader meets both widths.
    const std::uint8_t small[3] = {0, 1, 2};
    skinned.indices = accessor(m, small, sizeof small, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                               TINYGLTF_TYPE_SCALAR, 3);
    m.meshes.emplace_back().name = "body";
    m.meshes[0].primitives.push_back(skinned);

    // The lamp: a bulb by indices, a glass pane without.
    tinygltf::Primitive bulb;
    bulb.mode = TINYGLTF_MODE_TRIANGLES;
    bulb.material = 1;
    bulb.attributes["POSITION"] =
        floats(m, std::vector<glm::vec3>{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, TINYGLTF_TYPE_VEC3);
    const std::uint32_t wide[3] = {0, 1, bytes.last_index};
    bulb.indices = accessor(m, wide, sizeof wide, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT,
                            TINYGLTF_TYPE_SCALAR, 3);
    tinygltf::Primitive pane;
    pane.mode = TINYGLTF_MODE_TRIANGLES;
    // The pane has neither indices nor normals, so the loader must number its vertices itself.
    pane.material = 2;
    pane.attributes["POSITION"] =
        floats(m, std::vector<glm::vec3>{{0, 2, 0}, {1, 2, 0}, {0, 3, 0}}, TINYGLTF_TYPE_VEC3);
    m.meshes.emplace_back().name = "lamp";
    m.meshes[1].primitives = {bulb, pane};

    // Bound with the root one metre up and the arm at the root.
    glm::mat4 inverse[2] = {glm::translate(glm::mat4(1.0f), {0.0f, -1.0f, 0.0f}),
                            glm::translate(glm::mat4(1.0f), {0.0f, -1.0f, 0.0f})};
    tinygltf::Skin skin;
    // The order defines the joint numbers: joint 0 is the root (node 3) and joint 1 the arm (node
    // 2). The inverse bind matrices follow the same order.
    skin.joints = {3, 2};
    skin.inverseBindMatrices =
        accessor(m, inverse, sizeof inverse, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_MAT4, 2);
    m.skins.push_back(skin);

    tinygltf::Animation wave;
    wave.name = "wave";
    // Adds one sampler and one channel per call, so both lists run in step and sampler 1 belongs
    // to the second call, the hand's translation. A broken case below depends on that.
    auto channel = [&wave](int node, const char* path, int input, int output, const char* how) {
        tinygltf::AnimationSampler s;
        s.input = input;
        s.output = output;
        s.interpolation = how;
        wave.samplers.push_back(s);
        tinygltf::AnimationChannel c;
        c.sampler = static_cast<int>(wave.samplers.size() - 1);
        c.target_node = node;
        c.target_path = path;
        wave.channels.push_back(c);
    };
    const std::vector<float> arm_times = bytes.times_backwards
                                             ? std::vector<float>{0.0f, 1.0f, 0.5f}
                                             : std::vector<float>{0.0f, 0.5f, 1.0f};
    // The two floats() calls are arguments of one call, so C++ does not fix which runs first and
    // the accessor numbers may come out either way round. Tests should reach these accessors
    // through the sampler. The last key has length 2 on purpose, to see it brought back to a unit
    // quaternion.
    channel(
        2, "rotation", floats(m, arm_times, TINYGLTF_TYPE_SCALAR),
        floats(m,
               std::vector<glm::vec4>{{0, 0, 0, 1}, {0, 0, 0.7071068f, 0.7071068f}, {0, 0, 0, 2}},
               TINYGLTF_TYPE_VEC4),
        "LINEAR");
    channel(0, "translation", floats(m, std::vector<float>{0.0f, 1.0f}, TINYGLTF_TYPE_SCALAR),
            floats(m, std::vector<glm::vec3>{{0, -0.5f, 0}, {0, -0.7f, 0}}, TINYGLTF_TYPE_VEC3),
            "STEP");
    // In-tangent, value, out-tangent per key.
    channel(3, "scale", floats(m, std::vector<float>{0.0f, 2.0f}, TINYGLTF_TYPE_SCALAR),
            floats(m,
                   std::vector<glm::vec3>{
                       {9, 9, 9}, {1, 1, 1}, {9, 9, 9}, {8, 8, 8}, {2, 2, 2}, {8, 8, 8}},
                   TINYGLTF_TYPE_VEC3),
            "CUBICSPLINE");
    m.animations.push_back(wave);
    // glTF requires a version in the asset block of a file.
    m.asset.version = "2.0";
    return m;
}

// Gives each test its own folder under the system's temporary directory and deletes it afterwards.
// The test's name and the process id are both in the folder's name, so tests running in parallel
// processes do not overwrite each other's models.
class GltfLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("velmaro-gltf-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                   "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // The extension chooses the container: .glb is written as binary, other names as indented
    // JSON. Buffers are embedded in either case, so one file holds the whole model and no .bin has
    // to travel with it.
    std::filesystem::path write(const tinygltf::Model& m, const std::string& name) {
        const std::filesystem::path path = folder_ / name;
        tinygltf::TinyGLTF writer;
        const bool binary = path.extension() == ".glb";
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and
        // cannot be used in a function that returns one.
        EXPECT_TRUE(writer.WriteGltfSceneToFile(&m, path.string(), false, true, !binary, binary));
        return path;
    }

    std::filesystem::path folder_;
};

// Finds nodes by name, because the loader renumbers them and the fixture's own numbers no longer
// apply after loading.
int index_of(const ModelAsset& a, const std::string& name) {
    const int i = a.node(name);
    EXPECT_GE(i, 0) << name;
    return i;
}

// Runs the same checks on the binary and the JSON container, since both must give the same asset.
TEST_F(GltfLoaderTest, ReadsNodesParentsFirstWithMeshesSkinAndActions) {
    for (const char* file : {"model.glb", "model.gltf"}) {
        SCOPED_TRACE(file);
        const ModelAsset a = GltfLoader::load(write(fixture(), file));
        EXPECT_EQ(a.name, "model");
        ASSERT_EQ(a.nodes.size(), 5u);
        // A parent's index must be lower than its child's, so one forward pass can work out world
        // transforms. The fixture breaks this order: the hand is node 0 and its parent, the arm,
        // is node 2. Top nodes pass with a parent of -1.
        for (std::size_t i = 0; i < a.nodes.size(); ++i)
            EXPECT_LT(a.nodes[i].parent, static_cast<int>(i)) << a.nodes[i].name;
        const int root = index_of(a, "root"), arm = index_of(a, "arm"), hand = index_of(a, "hand"),
                  lamp = index_of(a, "lamp"), body = index_of(a, "body");
        EXPECT_EQ(a.nodes[static_cast<std::size_t>(hand)].parent, arm);
        EXPECT_EQ(a.nodes[static_cast<std::size_t>(arm)].parent, root);
        EXPECT_EQ(a.nodes[static_cast<std::size_t>(lamp)].parent, root);
        EXPECT_EQ(a.nodes[static_cast<std::size_t>(root)].parent, -1);
        EXPECT_FLOAT_EQ(a.nodes[static_cast<std::size_t>(hand)].translation.y, -0.5f);
        EXPECT_NEAR(a.nodes[static_cast<std::size_t>(arm)].rotation.z, 0.7071068f, 1e-6f);
        EXPECT_FLOAT_EQ(a.nodes[static_cast<std::size_t>(lamp)].scale.x, 2.0f);

        // Meshes point at their nodes and back, under the new numbering.
        ASSERT_EQ(a.meshes.size(), 2u);
        for (std::size_t i = 0; i < a.meshes.size(); ++i)
            EXPECT_EQ(a.nodes[static_cast<std::size_t>(a.meshes[i].node)].mesh,
                      static_cast<int>(i));
        // Each mesh is looked up through its node, so the test does not depend on the order in
        // which the loader stores meshes.
        const auto& skinned =
            a.meshes[static_cast<std::size_t>(a.nodes[static_cast<std::size_t>(body)].mesh)];
        const auto& rigid =
            a.meshes[static_cast<std::size_t>(a.nodes[static_cast<std::size_t>(lamp)].mesh)];
        EXPECT_TRUE(skinned.skinned);
        EXPECT_FALSE(rigid.skinned);
        EXPECT_EQ(skinned.indices, (std::vector<std::uint32_t>{0, 1, 2}));
        // The second primitive's vertices follow the first's.
        EXPECT_EQ(rigid.indices, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
        // The material is kept per vertex: the two primitives become one mesh, with vertices 0 to
        // 2 from the bulb and 3 to 5 from the pane.
        EXPECT_EQ(rigid.vertices[0].material, 1);
        EXPECT_EQ(rigid.vertices[4].material, 2);
        // The bounds are in the mesh's own space. With the lamp node's scale of 2 applied, the
        // pane's top would be at 6, not 3.
        EXPECT_FLOAT_EQ(rigid.max.y, 3.0f);
        // No normals in the file: the faces' own, here straight down (0,0,1) x (1,0,0).
        EXPECT_NEAR(rigid.vertices[0].normal.y, 1.0f, 1e-6f);
        EXPECT_FLOAT_EQ(skinned.vertices[1].uv.x, 1.0f);

        // Joints name the skin's joints, the weights sum to one.
        ASSERT_EQ(a.skin.joints, (std::vector<int>{root, arm}));
        // glm stores matrices by column, so [3] is the translation of the arm's inverse bind.
        EXPECT_FLOAT_EQ(a.skin.inverse_bind[1][3].y, -1.0f);
        EXPECT_EQ(skinned.vertices[0].joints, glm::u8vec4(0, 1, 0, 0));
        EXPECT_EQ(skinned.vertices[2].joints.x, 1);
        EXPECT_FLOAT_EQ(skinned.vertices[0].weights.x, 0.5f);
        EXPECT_FLOAT_EQ(skinned.vertices[0].weights.y, 0.5f);

        ASSERT_EQ(a.materials.size(), 3u);
        EXPECT_EQ(a.materials[0].name, "paint");
        EXPECT_EQ(a.materials[0].slot, 0);
        // The shade comes from the name's "shade0.8"; no other field of the material carries it.
        EXPECT_FLOAT_EQ(a.materials[0].shade, 0.8f);
        EXPECT_EQ(a.materials[0].color, glm::vec4(1, 0, 0, 1));
        EXPECT_FLOAT_EQ(a.materials[0].gloss, 0.75f);
        EXPECT_EQ(a.materials[1].blink, 2);
        EXPECT_FALSE(a.materials[1].casts_shadow);
        EXPECT_EQ(a.materials[1].emission, glm::vec3(4.0f, 2.0f, 0.0f));
        EXPECT_EQ(a.materials[2].name, "glass");
        EXPECT_TRUE(a.materials[2].transparent);
        EXPECT_FALSE(a.materials[0].transparent);

        const auto* wave = a.clip("wave");
        ASSERT_NE(wave, nullptr);
        // The clip lasts as long as its longest channel: the root's scale ends at 2 seconds, the
        // other two at 1.
        EXPECT_FLOAT_EQ(wave->duration, 2.0f);
        ASSERT_EQ(wave->channels.size(), 3u);
        const auto& turn = wave->channels[0];
        EXPECT_EQ(turn.node, arm);
        EXPECT_EQ(turn.path, ChannelPath::rotation);
        EXPECT_EQ(turn.interpolation, Interpolation::linear);
        EXPECT_EQ(turn.times, (std::vector<float>{0.0f, 0.5f, 1.0f}));
        EXPECT_FLOAT_EQ(turn.values[1].w, 0.7071068f);
        EXPECT_FLOAT_EQ(turn.values[2].w, 1.0f);  // kept a unit quaternion
        EXPECT_EQ(wave->channels[1].node, hand);
        EXPECT_EQ(wave->channels[1].interpolation, Interpolation::step);
        const auto& grow = wave->channels[2];
        EXPECT_EQ(grow.node, root);
        // The cubic spline is loaded as linear keys. Of the three vectors per key only the middle
        // one is kept, so the 9s and 8s of the tangents must be gone and six vectors become two
        // values, with w filled with zero.
        EXPECT_EQ(grow.interpolation, Interpolation::linear);
        EXPECT_EQ(grow.values, (std::vector<glm::vec4>{{1, 1, 1, 0}, {2, 2, 2, 0}}));
    }
}

// Each case spoils a sound fixture in one way and expects a GltfError that names both the file and
// the fault. Numbers inside the packed buffer are changed through Bytes before the model is built;
// everything else is changed on the finished model.
TEST_F(GltfLoaderTest, BrokenFilesGiveAClearErrorNamingTheFile) {
    struct Case {
        const char* fault;
        std::function<void(tinygltf::Model&)> change;
        Bytes bytes;
        // A part of the expected error text, not the whole of it.
        const char* message;
    };
    const Case cases[] = {
        {"accessor past its data",
         [](auto& m) { m.accessors[0].count = 1000; },
         {},
         "reads past the end"},
        // So many elements that their length overflows: still past the end.
        {"accessor of a vast count",
         [](auto& m) { m.accessors[0].count = std::size_t{1} << 62; },
         {},
         "reads past the end"},
        {"no buffer view",
         [](auto& m) { m.accessors[0].bufferView = -1; },
         {},
         "accessor 0 has no buffer view"},
        {"missing buffer view",
         [](auto& m) { m.accessors[0].bufferView = 99; },
         {},
         "buffer view 99, which does not exist"},
        {"joint beyond the skin",
         [](auto&) {},
         {.second_joint = 5},
         "names joint 5 of a skin of 2 joints"},
        {"loop of nodes", [](auto& m) { m.nodes[0].children = {3}; }, {}, "loop of nodes"},
        {"two parents", [](auto& m) { m.nodes[2].children.push_back(4); }, {}, "two parents"},
        {"own child", [](auto& m) { m.nodes[2].children.push_back(2); }, {}, "its own child"},
        {"index beyond the vertices",
         [](auto&) {},
         {.last_index = 7},
         "index 7 is beyond the 3 vertices"},
        {"slot out of range",
         [](auto& m) { m.materials[0].name = "paint slot9"; },
         {},
         "slots are 0 to 3"},
        {"unknown option",
         [](auto& m) { m.materials[1].name = "lamp sparkly"; },
         {},
         "unknown option 'sparkly'"},
        {"key times going back", [](auto&) {}, {.times_backwards = true}, "do not increase"},
        {"values not matching the times",
         [](auto& m) {
             // Sampler 1 has two key times, while the bulb's positions are three VEC3 floats. The
             // element type still suits a translation, so the count is the one thing that does not
             // match.
             m.animations[0].samplers[1].output = m.meshes[1].primitives[0].attributes["POSITION"];
         },
         {},
         "2 key times but 3 values"},
        {"missing mesh", [](auto& m) { m.nodes[4].mesh = 7; }, {}, "carries mesh 7"},
        {"lines",
         [](auto& m) { m.meshes[1].primitives[0].mode = TINYGLTF_MODE_LINE; },
         {},
         "mode 1"},
        {"skin naming no node",
         [](auto& m) { m.skins[0].joints.push_back(42); },
         {},
         "names node 42"},
        {"too few inverse binds",
         [](auto& m) { m.skins[0].joints.push_back(4); },
         {},
         "3 joints but 2 inverse bind matrices"},
        {"missing material",
         [](auto& m) { m.meshes[0].primitives[0].material = 9; },
         {},
         "material 9"},
        {"no positions",
         [](auto& m) { m.meshes[0].primitives[0].attributes.erase("POSITION"); },
         {},
         "no POSITION"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Built afresh for each case, so one case's damage cannot reach the next.
        tinygltf::Model m = fixture(c.bytes);
        c.change(m);
        const std::filesystem::path path = write(m, "broken.glb");
        // Caught by hand instead of with EXPECT_THROW, because the message has to be read. An
        // exception of another type is not caught here and fails the test through gtest.
        try {
            GltfLoader::load(path);
            // Without this line a file that loaded quietly would count as a pass.
            ADD_FAILURE() << "loaded";
        } catch (const GltfError& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find(path.string()), std::string::npos) << text;
            EXPECT_NE(text.find(c.message), std::string::npos) << text;
        }
    }
    // Not a model at all, and no file.
    std::ofstream(folder_ / "text.glb") << "not a model";
    // The stream above is a temporary that closes at the end of its statement, so the text is on
    // disk before the loader opens it.
    EXPECT_THROW(GltfLoader::load(folder_ / "text.glb"), GltfError);
    try {
        GltfLoader::load(folder_ / "absent.glb");
        ADD_FAILURE() << "loaded";
    } catch (const GltfError& e) {
        EXPECT_NE(std::string(e.what()).find("absent.glb: no such file"), std::string::npos);
    }
}

// Calls the name reader directly, with no file. In a full load a bad name surfaces as a GltfError
// with the path, as the "paint slot9" case shows; here it is a plain std::invalid_argument.
TEST(GltfMaterialNameTest, OptionsAfterTheWord) {
    struct Case {
        const char* authored;
        // -1 means that the name chose no slot.
        int slot;
        float shade;
        int blink;
        const char* texture;
        bool shadow;
    };
    // The last case has two spaces between words and two dots in the option: the final ".003" is
    // dropped and "shade0.5" must survive, just as "shade0.7" keeps its own decimal part.
    const Case good[] = {
        {"paint", -1, 1.0f, 0, "", true},
        {"paint slot2 shade0.7", 2, 0.7f, 0, "", true},
        {"lamp blink1 noshadow", -1, 1.0f, 1, "", false},
        {"metal tex:metal slot1", 1, 1.0f, 0, "metal", true},
        {"trim  shade0.5.003", -1, 0.5f, 0, "", true},  // Blender's copy of a material
    };
    for (const Case& c : good) {
        SCOPED_TRACE(c.authored);
        // A new material for each name, so values left out of the name show the defaults and not
        // the previous case's options.
        AssetMaterial m;
        GltfLoader::read_material_name(c.authored, m);
        EXPECT_EQ(m.slot, c.slot);
        EXPECT_FLOAT_EQ(m.shade, c.shade);
        EXPECT_EQ(m.blink, c.blink);
        EXPECT_EQ(m.texture, c.texture);
        EXPECT_EQ(m.casts_shadow, c.shadow);
    }
    // In turn: no name at all, a slot that is not a number, one past the last slot 3, a fractional
    // slot, a shade without a value, a blink beyond 2, an empty texture name and an unknown
    // option.
    for (const char* bad : {"", "paint slotA", "paint slot4", "paint slot1.5", "paint shade",
                            "lamp blink3", "metal tex:", "glass shiny"}) {
        AssetMaterial m;
        EXPECT_THROW(GltfLoader::read_material_name(bad, m), std::invalid_argument) << bad;
    }
}

}  // namespace

#endif
