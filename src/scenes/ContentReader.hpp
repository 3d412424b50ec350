#pragma once
// A view of one value of a parsed content file that knows where it is (the file and a JSON
// path such as levels[7].pickingPosition). Every getter checks the type and range it asks
// for and throws ContentError naming the file, the path and the problem, so the readers of
// each file state their rules and never see a JSON library exception.

#include <cstdint>
#include <filesystem>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scenes/Content.hpp"

namespace velmaro {

class ContentReader {
public:
    static constexpr std::uintmax_t kMaxFileBytes = 16u * 1024u * 1024u;

    // Reads a whole file; ContentError when it is missing, not valid JSON (with the line and
    // column) or repeats a key within one object (with its path).
    static nlohmann::json parse_file(const std::filesystem::path& path);
    static nlohmann::json parse_text(const std::string& file, const std::string& text);

    // The document must outlive every reader made from it.
    ContentReader(std::string file, const nlohmann::json& node, std::string path = {});

    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }
    std::string child_path(std::string_view key) const;

    bool has(std::string_view key) const;
    ContentReader field(std::string_view key) const;  // missing: error
    std::optional<ContentReader> optional_field(std::string_view key) const;
    std::vector<ContentReader> elements() const;
    // Any key of this object outside the list is an error (a misspelt field would be lost).
    void allow_only(std::initializer_list<std::string_view> keys) const;

    bool boolean() const;
    int integer() const;
    int integer_in(int low, int high) const;
    float number() const;
    float number_in(float low, float high) const;
    float positive_number(float high) const;  // above 0, at most high
    std::string text() const;
    std::string non_empty_text() const;
    // A name made of letters, digits and underscores, starting with a letter.
    std::string identifier() const;
    std::string one_of(std::initializer_list<std::string_view> choices) const;
    // The name of one of the game's models (ModelNames).
    std::string model_name() const;

    glm::vec3 vec3() const;    // [x, y, z]
    glm::vec3 position_in(const City& city) const;  // [x, y, z] inside the city's space
    glm::vec3 size_within(
        const City& city) const;  // [x, y, z], each side above 0 and at most the city
    float yaw() const;            // degrees, -360 to 360
    glm::vec4 colour() const;  // [red, green, blue, alpha], each 0 to 1
    Marker marker() const;     // {"position": [x, y, z], "yaw": yaw()}
    GroundRect rect() const;   // {"minX", "maxX", "minZ", "maxZ"}

    // On a list whose elements carry these indices: every index from 0 to size - 1 once.
    void require_contiguous_indices(const std::vector<int>& indices) const;

    [[noreturn]] void fail(const std::string& problem) const;
    [[noreturn]] void fail_child(std::string_view key, const std::string& problem) const;

private:
    const nlohmann::json& object() const;
    const nlohmann::json& array() const;
    [[noreturn]] void wrong_type(const char* expected) const;

    std::string file_;
    const nlohmann::json* node_;
    std::string path_;
};

}  // namespace velmaro
