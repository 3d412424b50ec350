/*
 * Loads a JSON content file and hands out its values one at a time, each with the path it came
 * from. parse_file() refuses folders and oversized files, then parse_text() parses the text while
 * DuplicateKeyWatch follows along. A ContentReader points at one node of that document; field()
 * and elements() make child readers with longer paths, and the getters check the type first and
 * the range second. A refused value ends in a ContentError carrying file, path and problem.
 */
#include "scenes/ContentReader.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <sstream>

#include "scenes/ContentError.hpp"
#include "scenes/ModelNames.hpp"

namespace velmaro {

namespace {

using nlohmann::json;

// Words the found value for wrong-type messages. A fraction is quoted by value because it can turn
// up where an integer was wanted: "found the number 2.5" explains itself, "a number" would not.
std::string describe(const json& value) {
    switch (value.type()) {
        case json::value_t::object:
            return "an object";
        case json::value_t::array:
            return "an array";
        case json::value_t::string:
            return "a string";
        case json::value_t::boolean:
            return "true or false";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "an integer";
        case json::value_t::number_float:
            return "the number " + value.dump();
        case json::value_t::null:
            return "null";
        default:
            return "an unreadable value";
    }
}

template <typename T>
std::string range_text(T low, T high) {
    std::ostringstream out;
    out << low << " to " << high;
    return out.str();
}

template <typename T>
std::string value_text(T value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// Different lengths never match, as std::equal gets both ends. The casts are needed because
// std::tolower is undefined for the negative values a plain char may hold.
bool same_ignoring_case(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

bool is_identifier(const std::string& s) {
    if (s.empty() || !std::isalpha(static_cast<unsigned char>(s.front()))) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

// The JSON library keeps the last of two equal keys without a word; content must not.
// Follows the parse through its callback and remembers the path of the first repeat.
class DuplicateKeyWatch {
public:
    bool on_event(json::parse_event_t event, const json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
                frames_.emplace_back(false);
                break;
            case json::parse_event_t::array_start:
                frames_.emplace_back(true);
                break;
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                end_container();
                break;
            case json::parse_event_t::key:
                on_key(parsed.get<std::string>());
                break;
            case json::parse_event_t::value:
                count_element();
                break;
        }
        return true;
    }

    const std::optional<std::string>& duplicate() const { return duplicate_; }

private:
    struct Frame {
        explicit Frame(bool is_array) : array(is_array) {}
        bool array;
        // Elements finished so far in an array, which is also the index of the one being parsed.
        std::size_t count = 0;
        std::string key;
        std::set<std::string> keys;
    };

    // The key is stored before the test so that current_path() ends in the repeated name itself.
    // Each object has its own set, so two elements of a list may both have a "name"; only a second
    // one within the same object counts, and the first such repeat is kept.
    void on_key(const std::string& key) {
        Frame& top = frames_.back();
        top.key = key;
        if (!top.keys.insert(key).second && !duplicate_) duplicate_ = current_path();
    }

    // The closed container was itself a value of its parent, and the library sends no value event
    // for it, so the parent's count moves on here, after the pop.
    void end_container() {
        if (!frames_.empty()) frames_.pop_back();
        count_element();
    }

    void count_element() {
        if (!frames_.empty() && frames_.back().array) ++frames_.back().count;
    }

    // Joins the open containers from the outside in, in the same form as ContentReader's paths. In
    // {"a": [{"b": 1}, {"b": 1, "b": 2}]} the frames at the repeat hold key a, count 1 and key b,
    // giving a[1].b.
    std::string current_path() const {
        std::string path;
        for (const Frame& f : frames_) {
            if (f.array) {
                path += "[" + std::to_string(f.count) + "]";
            } else {
                path += (path.empty() ? "" : ".") + f.key;
            }
        }
        return path;
    }

    std::vector<Frame> frames_;
    std::optional<std::string> duplicate_;
};

// Line and column (both from 1) of the last character the parser read.
std::string position_text(const std::string& text, std::size_t byte) {
    const std::size_t index = std::min(byte == 0 ? 0 : byte - 1, text.size());
    const std::string_view before(text.data(), index);
    const auto line = 1 + std::count(before.begin(), before.end(), '\n');
    const std::size_t last_newline = before.rfind('\n');
    const std::size_t column =
        last_newline == std::string_view::npos ? index + 1 : index - last_newline;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The library's message without its tag and position; the position is given by us.
std::string parse_detail(std::string detail) {
    if (detail.starts_with("[")) {
        const std::size_t tag_end = detail.find("] ");
        if (tag_end != std::string::npos) detail.erase(0, tag_end + 2);
    }
    if (detail.starts_with("parse error")) {
        const std::size_t colon = detail.find(": ");
        if (colon != std::string::npos) detail.erase(0, colon + 2);
    }
    return detail;
}

}  // namespace

json ContentReader::parse_file(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    // With an error code these calls report failure without throwing, so a missing file falls
    // through both checks and is reported by the open below.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        throw ContentError(name, "", path.string() + " is a folder, not a file");
    }
    // Checked before reading: a huge file would take the memory it names.
    const auto size = std::filesystem::file_size(path, error);
    if (!error && size > kMaxFileBytes) {
        throw ContentError(name, "",
                           "too large: " + std::to_string(size) +
                               " bytes, a content file may have at most " +
                               std::to_string(kMaxFileBytes) + " (16 MB)");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(name, "", "cannot open " + path.string());
    std::string text;
    try {
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception& e) {  // the stream throws on a read error of the disk
        throw ContentError(name, "", "cannot read " + path.string() + ": " + e.what());
    }
    if (in.bad()) throw ContentError(name, "", "cannot read " + path.string());
    // The size measured before reading may be out of date or unknown, so the limit is applied
    // again to what was read.
    if (text.size() > kMaxFileBytes) throw ContentError(name, "", "too large: grew while read");
    return parse_text(name, text);
}

json ContentReader::parse_text(const std::string& file, const std::string& text) {
    DuplicateKeyWatch watch;
    json document;
    try {
        document = json::parse(text, [&watch](int, json::parse_event_t event, json& parsed) {
            return watch.on_event(event, parsed);
        });
    } catch (const json::parse_error& e) {
        throw ContentError(
            file, "",
            "invalid JSON at " + position_text(text, e.byte) + ": " + parse_detail(e.what()));
    } catch (const json::exception& e) {
        // A number too large for a double, such as 1e999, ends here: its syntax is valid, but the
        // library cannot hold it.
        throw ContentError(file, "", "invalid JSON: " + parse_detail(e.what()));
    }
    // Tested after the parse, so broken syntax is reported ahead of a repeated key.
    if (watch.duplicate()) throw ContentError(file, *watch.duplicate(), "duplicate key");
    return document;
}

ContentReader::ContentReader(std::string file, const json& node, std::string path)
    : file_(std::move(file)), node_(&node), path_(std::move(path)) {}

// The root has an empty path, so its children get no leading dot: "robots", then "robots[2].name".
std::string ContentReader::child_path(std::string_view key) const {
    return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

void ContentReader::fail(const std::string& problem) const {
    throw ContentError(file_, path_, problem);
}

void ContentReader::fail_child(std::string_view key, const std::string& problem) const {
    throw ContentError(file_, child_path(key), problem);
}

void ContentReader::wrong_type(const char* expected) const {
    fail(std::string("wrong type: expected ") + expected + ", found " + describe(*node_));
}

const json& ContentReader::object() const {
    if (!node_->is_object()) wrong_type("an object");
    return *node_;
}

const json& ContentReader::array() const {
    if (!node_->is_array()) wrong_type("an array");
    return *node_;
}

bool ContentReader::has(std::string_view key) const { return object().contains(key); }

ContentReader ContentReader::field(std::string_view key) const {
    const json& o = object();
    const auto it = o.find(key);
    if (it == o.end()) fail_child(key, "missing");
    return ContentReader(file_, *it, child_path(key));
}

// Only an absent key gives nullopt. A key present with null yields a reader, and the typed getter
// called on it then reports the wrong type.
std::optional<ContentReader> ContentReader::optional_field(std::string_view key) const {
    if (!has(key)) return std::nullopt;
    return field(key);
}

std::vector<ContentReader> ContentReader::elements() const {
    const json& a = array();
    std::vector<ContentReader> result;
    result.reserve(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        result.emplace_back(file_, a[i], path_ + "[" + std::to_string(i) + "]");
    }
    return result;
}

// Looks only for surplus keys; a missing one is reported when field() asks for it. A key that
// differs from a known one just in case, such as "MinX" for "minX", gets a hint.
void ContentReader::allow_only(std::initializer_list<std::string_view> keys) const {
    for (const auto& [key, value] : object().items()) {
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
        const auto near = std::find_if(keys.begin(), keys.end(), [&key = key](std::string_view k) {
            return same_ignoring_case(k, key);
        });
        fail_child(key, near == keys.end()
                            ? "unknown field"
                            : "unknown field (did you mean \"" + std::string(*near) + "\"?)");
    }
}

bool ContentReader::boolean() const {
    if (!node_->is_boolean()) wrong_type("true or false");
    return node_->get<bool>();
}

int ContentReader::integer() const {
    // A number written with a fraction is refused even when whole, so 3.0 is not an integer here.
    if (!node_->is_number_integer()) wrong_type("an integer");
    // The parser stores non-negative integers as unsigned 64-bit, so they are compared in that
    // type before the cast. 2147483648 is one above the maximum of a 32-bit int and fails there
    // instead of turning negative.
    if (node_->is_number_unsigned()) {
        const auto value = node_->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            fail("out of range: " + node_->dump() + " is too large");
        }
        return static_cast<int>(value);
    }
    const auto value = node_->get<std::int64_t>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        fail("out of range: " + node_->dump() + " is too large");
    }
    return static_cast<int>(value);
}

int ContentReader::integer_in(int low, int high) const {
    const int value = integer();
    if (value < low || value > high) {
        fail("out of range: " + value_text(value) + " is not within " + range_text(low, high));
    }
    return value;
}

float ContentReader::number() const {
    if (!node_->is_number()) wrong_type("a number");
    const double value = node_->get<double>();
    // The test is on the float, since 1e39 is a valid double but has no finite float value. It
    // also means number_in() compares finite values only.
    if (!std::isfinite(static_cast<float>(value))) fail("out of range: " + node_->dump());
    return static_cast<float>(value);
}

float ContentReader::number_in(float low, float high) const {
    const float value = number();
    if (value < low || value > high) {
        fail("out of range: " + value_text(value) + " is not within " + range_text(low, high));
    }
    return value;
}

// number_in() lets 0 through, so it is refused separately. The test sees the float: 1e-50 is above
// 0 in the file but rounds to 0 and fails.
float ContentReader::positive_number(float high) const {
    const float value = number_in(0.0f, high);
    if (value <= 0.0f) fail("out of range: must be above 0");
    return value;
}

std::string ContentReader::text() const {
    if (!node_->is_string()) wrong_type("a string");
    return node_->get<std::string>();
}

std::string ContentReader::non_empty_text() const {
    std::string value = text();
    // all_of is true for an empty string, so "" counts as blank just as "  " does. Accepted text
    // is returned as written, outer spaces included.
    const bool blank = std::all_of(value.begin(), value.end(), [](char c) {
        return std::isspace(static_cast<unsigned char>(c));
    });
    if (blank) fail("empty");
    return value;
}

std::string ContentReader::identifier() const {
    std::string value = text();
    if (!is_identifier(value)) {
        fail("\"" + value + "\" is not a name of letters, digits and underscores");
    }
    return value;
}

std::string ContentReader::one_of(std::initializer_list<std::string_view> choices) const {
    std::string value = text();
    if (std::find(choices.begin(), choices.end(), value) != choices.end()) return value;
    std::string list;
    for (std::string_view c : choices)
        list += (list.empty() ? "\"" : ", \"") + std::string(c) + "\"";
    fail("\"" + value + "\" is not one of " + list);
}

std::string ContentReader::model_name() const {
    std::string value = identifier();
    if (!ModelNames::resolve(value)) fail("no model is named \"" + value + "\"");
    return value;
}

glm::vec3 ContentReader::vec3() const {
    const std::vector<ContentReader> parts = elements();
    if (parts.size() != 3)
        fail("expected [x, y, z], found " + value_text(parts.size()) + " numbers");
    return {parts[0].number(), parts[1].number(), parts[2].number()};
}

glm::vec4 ContentReader::colour() const {
    const std::vector<ContentReader> parts = elements();
    if (parts.size() != 4) {
        fail("expected [red, green, blue, alpha], found " + value_text(parts.size()) + " numbers");
    }
    glm::vec4 c;
    for (int i = 0; i < 4; ++i) c[i] = parts[static_cast<std::size_t>(i)].number_in(0.0f, 1.0f);
    return c;
}

// Call it on the list itself, with indices[i] taken from element i; owner[n] is the element that
// claimed index n. For {0, 2, 2} the third element finds 2 taken and fails. For {0, 1, 3} the 3 is
// skipped and slot 2 stays open, so 2 is reported missing. There are as many slots as elements, so
// no duplicate and no gap means each index occurs once. An empty list passes.
void ContentReader::require_contiguous_indices(const std::vector<int>& indices) const {
    const std::vector<ContentReader> items = elements();
    std::vector<std::optional<std::size_t>> owner(indices.size());
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const auto index = static_cast<std::size_t>(indices[i]);
        if (indices[i] < 0 || index >= owner.size()) continue;  // leaves a gap, found below
        if (owner[index]) {
            items[i].fail_child("index", "duplicate index " + value_text(index) + " (also " +
                                             items[*owner[index]].path() + ")");
        }
        owner[index] = i;
    }
    const auto gap = std::find(owner.begin(), owner.end(), std::nullopt);
    if (gap != owner.end()) {
        fail("index " + value_text(gap - owner.begin()) +
             " is missing: indices must run from 0 to " + value_text(owner.size() - 1) +
             " without gaps");
    }
}

glm::vec3 ContentReader::position_in(const City& city) const {
    const glm::vec3 p = vec3();
    if (const std::string problem = city.bounds_problem(p); !problem.empty()) fail(problem);
    return p;
}

glm::vec3 ContentReader::size_within(const City& city) const {
    const glm::vec3 s = vec3();
    for (int i = 0; i < 3; ++i) {
        if (s[i] <= 0.0f || s[i] > city.size) {
            fail("out of range: every side must be above 0 and at most the city's " +
                 value_text(city.size) + " m");
        }
    }
    return s;
}

float ContentReader::yaw() const { return number_in(-360.0f, 360.0f); }

Marker ContentReader::marker() const {
    allow_only({"position", "yaw"});
    // Unlike position_in(), this applies no city bounds to the position. Braces evaluate left to
    // right, so a bad position is reported ahead of a bad yaw.
    return {field("position").vec3(), field("yaw").yaw()};
}

GroundRect ContentReader::rect() const {
    allow_only({"minX", "maxX", "minZ", "maxZ"});
    GroundRect r{field("minX").number(), field("maxX").number(), field("minZ").number(),
                 field("maxZ").number()};
    // Equal edges are refused too, so a rect has some width and depth: minX 5 with maxX 5 fails at
    // maxX.
    if (r.min_x >= r.max_x) fail_child("maxX", "must be greater than minX");
    if (r.min_z >= r.max_z) fail_child("maxZ", "must be greater than minZ");
    return r;
}

}  // namespace velmaro
