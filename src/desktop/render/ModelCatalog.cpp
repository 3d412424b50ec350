/*
 * Turns a JSON catalog into rules for choosing a model file, and loads the chosen files on demand.
 * Construction reads the text and hands it to parse, which checks entry by entry and throws on the
 * first fault it reports. A request then runs from asset_for through file_for, which picks a file
 * name from the subject, to asset, which loads and caches that file. An empty name or a null
 * pointer tells the caller to use the built-in shapes. The lookups lean on what parse has checked,
 * such as canonical keys and non-empty file lists.
 */
#include "desktop/render/ModelCatalog.hpp"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "desktop/render/GltfLoader.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "scenes/ModelNames.hpp"

namespace velmaro::desktop {

namespace {

[[noreturn]] void bad(const std::string& where, const std::string& what) {
    throw std::invalid_argument(where + ": " + what);
}

std::string file_name(const nlohmann::json& value, const std::string& where) {
    if (!value.is_string() || value.get<std::string>().empty())
        bad(where, "a file name is expected");
    const std::string name = value.get<std::string>();
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
        bad(where, "'" + name + "' must be a file of the models folder, without a path");
    return name;
}

constexpr std::string_view kRobotPrefix = "robot_";
constexpr std::string_view kBodySuffix = "_body";

// "robot_kestrel_body" -> "kestrel".
std::string body_variant(std::string_view texture) {
    // The length test keeps the prefix and suffix from sharing characters: "robot_body" has 10
    // characters and passes both other tests, yet cutting 6 and then 5 would remove more than it
    // holds. Exactly 11 characters would leave an empty variant, so that is refused too.
    if (!texture.starts_with(kRobotPrefix) || !texture.ends_with(kBodySuffix) ||
        texture.size() <= kRobotPrefix.size() + kBodySuffix.size()) {
        return {};
    }
    texture.remove_prefix(kRobotPrefix.size());
    texture.remove_suffix(kBodySuffix.size());
    return ModelNames::normalize(texture);
}

}  // namespace

ModelCatalog::ModelCatalog(std::filesystem::path folder) : folder_(std::move(folder)) {
    const std::filesystem::path path = folder_ / kFile;
    std::ifstream in(path, std::ios::binary);
    if (!in) return;  // no authored models yet: everything is procedural
    std::ostringstream text;
    text << in.rdbuf();
    // parse throws before the assignment happens, so a refused catalog leaves this object with its
    // folder and no entries. folder_ goes in as a copy and comes back as part of the assigned
    // catalog.
    try {
        *this = parse(text.str(), folder_);
    } catch (const std::invalid_argument& e) {
        engine::Log::write("ModelCatalog: " + path.string() + " is damaged (" + e.what() +
                           "); every model is drawn from the built-in shapes");
        entries_.clear();
    }
}

ModelCatalog ModelCatalog::parse(std::string_view json, std::filesystem::path folder) {
    ModelCatalog catalog;
    catalog.folder_ = std::move(folder);
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(json);
    } catch (const nlohmann::json::parse_error& e) {
        bad("the catalog", std::string("not JSON: ") + e.what());
    }
    if (!doc.is_object() || !doc.contains("models") || !doc["models"].is_object())
        bad("the catalog", "an object with \"models\" is expected");
    for (const auto& [model, desc] : doc["models"].items()) {
        const std::string where = "models." + model;
        const std::optional<std::string> canonical = ModelNames::resolve(model);
        // Aliases are refused as keys: file_for looks entries up by canonical name and would not
        // find one stored under another spelling.
        if (!canonical || *canonical != model) bad(where, "not one of the game's model names");
        if (!desc.is_object()) bad(where, "an object is expected");
        Entry e;
        // An entry with neither "file" nor "by" reads as "one", which no branch below accepts as a
        // word, so it ends in the error at the bottom.
        const std::string by = desc.value("by", std::string("one"));
        if (desc.contains("file")) {
            if (desc.contains("by"))
                bad(where, "\"file\" names the one file; \"by\" is not wanted");
            e.fallback = file_name(desc["file"], where + ".file");
        } else if (by == "body_texture" || by == "player_robot" || by == "name") {
            e.by = by == "name" ? By::name : by == "player_robot" ? By::player_robot
                                                                  : By::body_texture;
            if (!desc.contains("variants") || !desc["variants"].is_object() ||
                desc["variants"].empty())
                bad(where, "\"variants\" must map names to files");
            // The JSON library keeps object keys sorted, so variants are stored in alphabetical
            // order of their keys and not as written in the text. An empty key must be refused
            // because it would be found in every name.
            for (const auto& [key, file] : desc["variants"].items()) {
                if (ModelNames::normalize(key).empty()) bad(where + ".variants", "an empty name");
                e.variants.emplace_back(ModelNames::normalize(key),
                                        file_name(file, where + ".variants." + key));
            }
            if (desc.contains("default"))
                e.fallback = file_name(desc["default"], where + ".default");
        } else if (by == "hash") {
            e.by = By::hash;
            if (!desc.contains("files") || !desc["files"].is_array() || desc["files"].empty())
                bad(where, "\"files\" must list the files to choose among");
            for (std::size_t i = 0; i < desc["files"].size(); ++i)
                e.files.push_back(
                    file_name(desc["files"][i], where + ".files[" + std::to_string(i) + "]"));
        } else {
            bad(where,
                "\"by\" is one of body_texture, player_robot, name, hash (or give \"file\")");
        }
        catalog.entries_.emplace(model, std::move(e));
    }
    return catalog;
}

std::uint32_t ModelCatalog::stable_hash(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (char c : text) {
        // The cast keeps bytes above 127 from being sign-extended where char is signed, which
        // would give other hashes on other platforms.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}

std::string ModelCatalog::file_for(const Subject& s) const {
    const std::optional<std::string> canonical = ModelNames::resolve(s.model_name);
    if (!canonical) return {};
    const auto found = entries_.find(*canonical);
    if (found == entries_.end()) return {};
    const Entry& e = found->second;
    switch (e.by) {
        case By::one:
            return e.fallback;
        case By::hash:
            // parse refuses an empty list, so the divisor is at least 1. With two files an even
            // hash takes the first and an odd one the second; lengthening the list can change the
            // look of existing objects.
            return e.files[stable_hash(s.object_name) % e.files.size()];
        case By::body_texture:
        case By::player_robot: {
            // A texture that doesn't fit the pattern gives an empty variant. No stored key is
            // empty, so it falls through to the default.
            const std::string variant =
                body_variant(e.by == By::body_texture ? s.body_texture : s.player_texture);
            for (const auto& [key, file] : e.variants)
                if (key == variant) return file;
            return e.fallback;
        }
        case By::name:
            // The renderer's own model name says most ("gangster"); the object's name
            // tells a civilian from a firefighter.
            for (const std::string& name :
                 {ModelNames::normalize(s.model_name), ModelNames::normalize(s.object_name)}) {
                // A key may sit anywhere in the name, and the first that fits wins, so a short key
                // can hide a longer one that contains it. The whole list is tried on the model
                // name before the object name gets a turn.
                for (const auto& [key, file] : e.variants)
                    if (name.find(key) != std::string::npos) return file;
            }
            return e.fallback;
    }
    return {};
}

const ModelAsset* ModelCatalog::asset_for(const engine::MeshRenderer& r,
                                          std::string_view player_texture) {
    if (entries_.empty()) return nullptr;
    const engine::Material* body = r.material();
    // Subject holds views, not strings, so it is built inside the call: a temporary behind a view
    // lives until the call returns, but not longer.
    return asset_for({r.model_name, r.game_object().name(), body != nullptr ? body->texture : "",
                      player_texture});
}

const ModelAsset* ModelCatalog::asset_for(const Subject& subject) {
    if (entries_.empty()) return nullptr;
    const std::string file = file_for(subject);
    return file.empty() ? nullptr : asset(file);
}

const ModelAsset* ModelCatalog::asset(const std::string& file) {
    if (auto found = loaded_.find(file); found != loaded_.end()) return found->second.get();
    // The slot is made before loading, so a failed load leaves a null in the map. Later requests
    // find that null at once, without reading the file or logging again.
    std::unique_ptr<ModelAsset>& slot = loaded_[file];
    try {
        slot = std::make_unique<ModelAsset>(GltfLoader::load(folder_ / file));
    } catch (const std::exception& e) {  // GltfError names the file; the rest is rarer
        engine::Log::write(std::string("ModelCatalog: ") + e.what() +
                           "; drawing the built-in model instead");
    }
    return slot.get();
}

std::vector<std::string> ModelCatalog::files() const {
    std::vector<std::string> out;
    auto add = [&out](const std::string& f) {
        if (!f.empty() && std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
    };
    for (const auto& [model, e] : entries_) {
        for (const auto& variant : e.variants) add(variant.second);
        for (const std::string& f : e.files) add(f);
        add(e.fallback);
    }
    return out;
}

}  // namespace velmaro::desktop
