// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <glm/geometric.hpp>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/render/AssetMeshes.hpp"
#include "desktop/render/ClipSampler.hpp"
#include "desktop/render/GltfLoader.hpp"
#include "desktop/render/ModelCatalog.hpp"
#include "scenes/ContentLoader.hpp"

namespace {

using velmaro::desktop::AnimationClip;
using velmaro::desktop::AssetMeshes;
using velmaro::desktop::ClipSampler;
using velmaro::desktop::GltfLoader;
using velmaro::desktop::ModelAsset;
using velmaro::desktop::ModelCatalog;

// What the game finds in each kind of model by name.
struct Needs {
    // Matched by exact name; an empty list asks for nothing.
    std::vector<std::string> nodes;
    std::vector<std::string> actions;
    // Each anchor must stand in nodes as well: the position check passes over one it cannot find
    // and relies on the node check to report it.
    std::map<std::string, glm::vec3> anchors;  // at rest, in model space
    bool spinner = false;                      // some spin_* node
};

const std::vector<std::string> kBones = {
    "root",        "hips",      "spine",  "chest",       "neck",      "head",
    "upper_arm.L", "forearm.L", "hand.L", "upper_arm.R", "forearm.R", "hand.R",
    "thigh.L",     "shin.L",    "foot.L", "thigh.R",     "shin.R",    "foot.R"};
const std::vector<std::string> kWheels = {"wheel_front_left", "wheel_front_right",
                                          "wheel_rear_left", "wheel_rear_right"};

// The first list is taken by value, so the shared constants passed in stay as they are.
std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What each model must contain, keyed by file name without extension. The table is built once, on
// the first call, and the reference stays good for the rest of the run. Both the folder test and
// the catalog test look names up here, so a new model needs an entry before either accepts it.
const std::map<std::string, Needs>& needs() {
    static const std::map<std::string, Needs> table = [] {
        std::map<std::string, Needs> t;
        const Needs robot{
            plus(kBones, {"CarryPoint", "GunMount", "FlyFlameLeft", "FlyFlameRight", "GunMuzzle",
                          "RocketMuzzle", "WingLightLeft", "WingLightRight", "TailLight",
                          "ThrusterLeft", "ThrusterRight"}),
            {"idle",   "walk",     "run",   "jump",   "fall",    "land",  "fire",
             "rocket", "take_off", "hover", "fly",    "pick_up", "carry", "hit",
             "death",  "to_car",   "car",   "to_jet", "jet",     "bank"},
            {{"CarryPoint", {0.0f, 1.35f, 0.55f}},
             {"GunMount", {0.55f, 1.45f, 0.25f}},
             {"FlyFlameLeft", {-0.22f, 0.15f, -0.1f}},
             {"FlyFlameRight", {0.22f, 0.15f, -0.1f}}}};
        for (const char* name : {"robot_rivet", "robot_kestrel", "robot_bulwark", "robot_paragon"})
            t[name] = robot;
        // Shares the robots' bones but none of their mounts or anchors, and its firing action is
        // called shoot, not fire.
        t["robot_enemy"] = {
            kBones, {"idle", "walk", "run", "shoot", "hit", "fall", "death"}, {}, false};
        // The eight actions all people share; each group below adds one of its own, wave or shoot.
        const std::vector<std::string> person = {"idle", "walk", "run",     "hit",
                                                 "fall", "sit",  "carried", "lie"};
        for (const char* name : {"person", "firefighter"})
            t[name] = {kBones, plus(person, {"wave"}), {}, false};
        for (const char* name : {"criminal", "gangster", "robber"})
            t[name] = {kBones, plus(person, {"shoot"}), {}, false};
        for (const char* name : {"traffic_car", "traffic_car_hatch", "traffic_car_van",
                                 "traffic_car_taxi", "ambulance", "fire_engine"})
            t[name] = {kWheels, {}, {}, false};
        t["enemy_aircraft"] = {{}, {"bank"}, {}, true};
        t["minigun"] = {{"barrels", "Muzzle"}, {}, {}, false};
        // An empty entry still makes the name known: such a model only has to load.
        for (const char* name :
             {"missile",     "shell",       "petrol_pump",    "crate",         "tree",
              "tree_round",  "tree_pine",   "street_lamp",    "stage",         "marker",
              "pickup_spot", "destination", "transform_zone", "arrow",         "bench",
              "bin",         "hydrant",     "bus_stop",       "traffic_light", "roof_vent",
              "water_tank",  "antenna",     "awning",         "planter",       "barrier"})
            t[name] = {};
        return t;
    }();
    return table;
}

std::filesystem::path models_folder() {
    return velmaro::ContentLoader::default_directory() / "models";
}

// Goes from the files to the table, not the other way: an entry in the table with no file in the
// folder is not reported here.
TEST(ContentModelsTest, EveryModelFileLoadsWithTheNamesItsKindNeeds) {
    const std::filesystem::path folder = models_folder();
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no " << folder;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".glb") continue;
        const std::string stem = entry.path().stem().string();
        SCOPED_TRACE(stem);
        const auto kind = needs().find(stem);
        // A failure that does not stop the test, so one run reports on all the models.
        if (kind == needs().end()) {
            ADD_FAILURE() << entry.path() << " is no model the game knows: name it in this table";
            continue;
        }
        ModelAsset asset;
        // An exception let through would end the test at the first unreadable file; caught here,
        // it becomes that file's failure and the loop goes on.
        try {
            asset = GltfLoader::load(entry.path());
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        const Needs& n = kind->second;
        for (const std::string& node : n.nodes)
            EXPECT_GE(asset.node(node), 0) << "no node " << node;
        for (const std::string& action : n.actions)
            EXPECT_NE(asset.clip(action), nullptr) << "no action " << action;
        if (n.spinner) {
            bool found = false;
            // Any node whose name starts with the prefix will do, so the model is free to choose
            // how many it has and what follows.
            for (const auto& node : asset.nodes) found = found || node.name.starts_with("spin_");
            EXPECT_TRUE(found) << "no spin_* node";
        }
        // Anchors are compared in model space, with their parents' transforms applied. The
        // matrices share the asset's node indices, and column 3 of each is the node's position.
        const std::vector<glm::mat4> rest = AssetMeshes::rest_pose(asset);
        for (const auto& [anchor, at] : n.anchors) {
            const int i = asset.node(anchor);
            if (i < 0) continue;  // reported above
            const glm::vec3 placed(rest[static_cast<std::size_t>(i)][3]);
            EXPECT_LT(glm::distance(placed, at), 0.01f) << anchor << " is off its place";
        }
    }
}

// Every node's place in model space with `clip` at `seconds`.
std::vector<glm::vec3> placed(const ModelAsset& asset, const AnimationClip& clip, float seconds) {
    // Starting from the rest pose gives a place to the nodes the clip does not move. Only
    // positions are returned, so a node that merely turns on the spot looks unmoved to the caller.
    std::vector<velmaro::desktop::NodePose> pose = ClipSampler::rest_pose(asset);
    ClipSampler::apply(clip, seconds, pose);
    std::vector<glm::mat4> nodes;
    ClipSampler::node_matrices(asset, pose, nodes);
    std::vector<glm::vec3> out;
    for (const glm::mat4& m : nodes) out.emplace_back(m[3]);
    return out;
}

// A conversion's plates leave from one form and arrive at the other: at its first frame
// every node stands where the form it leaves holds it, at its last where the next form does,
// and the robot's change takes the game's own conversion time.
TEST(ContentModelsTest, ConversionsRunFromOneFormOfTheRobotToTheNext) {
    // Read from the game's content and not written here as a number, so retuning the conversion
    // without changing the models' clips fails the test.
    const float conversion =
        velmaro::ContentLoader::load(velmaro::ContentLoader::default_directory())
            .tuning.timeToTransform;
    struct Path {
        const char* action;
        const char* from;
        const char* to;
    };
    // The second path starts from the form where the first one ends, so together they check idle
    // to car to jet.
    const Path paths[] = {{"to_car", "idle", "car"}, {"to_jet", "car", "jet"}};
    for (const char* robot : {"robot_rivet", "robot_kestrel", "robot_bulwark", "robot_paragon"}) {
        SCOPED_TRACE(robot);
        const ModelAsset asset = GltfLoader::load(models_folder() / (std::string(robot) + ".glb"));
        EXPECT_NEAR(asset.clip("to_car")->duration, conversion, 0.05f);
        for (const Path& p : paths) {
            SCOPED_TRACE(p.action);
            const AnimationClip& morph = *asset.clip(p.action);
            const std::vector<glm::vec3> start = placed(asset, morph, 0.0f);
            // The duration goes to the sampler as it is, without the wrapping of a looping clip,
            // which would bring the end back to the first frame.
            const std::vector<glm::vec3> end = placed(asset, morph, morph.duration);
            // The forms at either side are taken from the first frame of their own clips.
            const std::vector<glm::vec3> from = placed(asset, *asset.clip(p.from), 0.0f);
            const std::vector<glm::vec3> to = placed(asset, *asset.clip(p.to), 0.0f);
            float travelled = 0.0f;
            // All four lists come from the same asset, so one index means the same node in each.
            for (std::size_t i = 0; i < asset.nodes.size(); ++i) {
                EXPECT_LT(glm::distance(start[i], from[i]), 0.01f) << asset.nodes[i].name;
                EXPECT_LT(glm::distance(end[i], to[i]), 0.01f) << asset.nodes[i].name;
                // Keeps the largest distance between any node's first and last place: nodes that
                // travel 0.1, 0.8 and 0.3 leave 0.8, which passes the check below.
                travelled = std::max(travelled, glm::distance(start[i], end[i]));
            }
            // Without this, a model whose two forms were the same pose would meet both checks
            // above with a clip that stands still.
            EXPECT_GT(travelled, 0.5f) << "no part moves";
        }
    }
}

TEST(ContentModelsTest, TheCatalogReadsAndNamesOnlyKnownModels) {
    const std::filesystem::path path = models_folder() / ModelCatalog::kFile;
    std::ifstream in(path);
    // A missing catalog fails the test, whereas a missing models folder only skips the loading
    // test above.
    ASSERT_TRUE(in) << path;
    std::stringstream text;
    text << in.rdbuf();
    const ModelCatalog catalog = ModelCatalog::parse(text.str(), models_folder());
    // With no files listed the loop below would check nothing and still pass.
    EXPECT_FALSE(catalog.files().empty());
    for (const std::string& file : catalog.files()) {
        const std::filesystem::path f(file);
        EXPECT_EQ(f.extension(), ".glb") << file;
        // Folder and extension are dropped to get the table's key, so a path ending in
        // robot_rivet.glb is looked up as robot_rivet. Only the name is checked; the file is not
        // opened.
        EXPECT_TRUE(needs().contains(f.stem().string())) << file << " is no model the game knows";
    }
}

}  // namespace

#endif
