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
#include "desktop/render/GltfLoader.hpp"
#include "desktop/render/ModelCatalog.hpp"
#include "scenes/ContentLoader.hpp"

namespace {

using velmaro::desktop::AssetMeshes;
using velmaro::desktop::GltfLoader;
using velmaro::desktop::ModelAsset;
using velmaro::desktop::ModelCatalog;

// What the game finds in each kind of model by name.
struct Needs {
    std::vector<std::string> nodes;
    std::vector<std::string> actions;
    std::map<std::string, glm::vec3> anchors;  // at rest, in model space
    bool spinner = false;                      // some spin_* node
};

const std::vector<std::string> kBones = {
    "root",        "hips",      "spine",  "chest",       "neck",      "head",
    "upper_arm.L", "forearm.L", "hand.L", "upper_arm.R", "forearm.R", "hand.R",
    "thigh.L",     "shin.L",    "foot.L", "thigh.R",     "shin.R",    "foot.R"};
const std::vector<std::string> kWheels = {"wheel_front_left", "wheel_front_right",
                                          "wheel_rear_left", "wheel_rear_right"};

std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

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
        t["robot_enemy"] = {
            kBones, {"idle", "walk", "run", "shoot", "hit", "fall", "death"}, {}, false};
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

TEST(ContentModelsTest, EveryModelFileLoadsWithTheNamesItsKindNeeds) {
    const std::filesystem::path folder = models_folder();
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no " << folder;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".glb") continue;
        const std::string stem = entry.path().stem().string();
        SCOPED_TRACE(stem);
        const auto kind = needs().find(stem);
        if (kind == needs().end()) {
            ADD_FAILURE() << entry.path() << " is no model the game knows: name it in this table";
            continue;
        }
        ModelAsset asset;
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
            for (const auto& node : asset.nodes) found = found || node.name.starts_with("spin_");
            EXPECT_TRUE(found) << "no spin_* node";
        }
        const std::vector<glm::mat4> rest = AssetMeshes::rest_pose(asset);
        for (const auto& [anchor, at] : n.anchors) {
            const int i = asset.node(anchor);
            if (i < 0) continue;  // reported above
            const glm::vec3 placed(rest[static_cast<std::size_t>(i)][3]);
            EXPECT_LT(glm::distance(placed, at), 0.01f) << anchor << " is off its place";
        }
    }
}

TEST(ContentModelsTest, TheCatalogReadsAndNamesOnlyKnownModels) {
    const std::filesystem::path path = models_folder() / ModelCatalog::kFile;
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::stringstream text;
    text << in.rdbuf();
    const ModelCatalog catalog = ModelCatalog::parse(text.str(), models_folder());
    EXPECT_FALSE(catalog.files().empty());
    for (const std::string& file : catalog.files()) {
        const std::filesystem::path f(file);
        EXPECT_EQ(f.extension(), ".glb") << file;
        EXPECT_TRUE(needs().contains(f.stem().string())) << file << " is no model the game knows";
    }
}

}  // namespace

#endif
