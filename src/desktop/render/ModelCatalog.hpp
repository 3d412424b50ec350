#pragma once
// Which authored model file draws a scene's model, from content/models/catalog.json:
//   {"models": {
//     "robot": {"by": "body_texture", "variants": {"rivet": "robot_rivet.glb", ...},
//               "default": "robot_enemy.glb"},
//     "enemy": {"by": "name", "variants": {"gangster": "gangster.glb", ...},
//               "default": "criminal.glb"},
//     "traffic_car": {"by": "hash", "files": ["traffic_car.glb", "traffic_car_van.glb"]},
//     "ambulance": {"file": "ambulance.glb"}}}
// Keys are the models' canonical names. "body_texture" picks by the body material's texture
// "robot_<variant>_body", "player_robot" by that of the robot the player plays (its car and
// jet wear only paint); "name" by the renderer's own model name, then the object's name
// (letters and digits, case ignored); "hash" by a stable hash of the object's name, so a
// car keeps its look from run to run. Files load the first time they are asked for and are
// kept; a missing or broken file, or a damaged catalog, leaves the model to ModelLibrary
// with one log line naming the fault.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/render/ModelAsset.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace velmaro::desktop {

class ModelCatalog {
public:
    static constexpr const char* kFile = "catalog.json";

    // What a choice is made from.
    struct Subject {
        std::string_view model_name;    // the MeshRenderer's
        std::string_view object_name;   // its object's
        std::string_view body_texture;  // slot 0's texture, "" without one
        std::string_view player_texture = {};  // the body texture of the robot the player plays
    };

    // No catalog: every model is procedural.
    ModelCatalog() = default;
    // Reads `folder`/catalog.json; a missing one means no files, a damaged one is logged.
    explicit ModelCatalog(std::filesystem::path folder);
    // A catalog from its text, its files in `folder`; throws std::invalid_argument naming
    // what is wrong.
    static ModelCatalog parse(std::string_view json, std::filesystem::path folder);

    // The file name that draws `subject`, or "" when the model stays procedural.
    std::string file_for(const Subject& subject) const;
    // The loaded model that draws `renderer`, or null: no file named, or it cannot be read.
    // `player_texture` is the body texture of the robot the player plays: the car and the jet
    // are its forms whatever paint they wear.
    const ModelAsset* asset_for(const engine::MeshRenderer& renderer,
                                std::string_view player_texture = {});
    const ModelAsset* asset_for(const Subject& subject);
    // The model in `file` of the catalog's folder, loaded once; null when it cannot be.
    const ModelAsset* asset(const std::string& file);
    // Every file the catalog names, each once.
    std::vector<std::string> files() const;
    const std::filesystem::path& folder() const { return folder_; }

    // The stable hash that spreads objects over a "hash" entry's files (FNV-1a).
    static std::uint32_t stable_hash(std::string_view text);

private:
    enum class By { one, body_texture, player_robot, name, hash };
    struct Entry {
        By by = By::one;
        std::vector<std::pair<std::string, std::string>> variants;  // normalised key, file
        std::vector<std::string> files;                             // for the hash
        std::string fallback;                                       // "" for none
    };

    std::filesystem::path folder_;
    std::map<std::string, Entry, std::less<>> entries_;  // by canonical model name
    std::map<std::string, std::unique_ptr<ModelAsset>, std::less<>> loaded_;  // null: broken
};

}  // namespace velmaro::desktop
