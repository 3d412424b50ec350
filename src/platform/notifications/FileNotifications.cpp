/*
 * Keeps the pending notifications in memory as a list sorted by id and mirrors it to a JSON file.
 * pending, cancel and schedule go through load_once first, which reads the file a single time and
 * either fills the list or starts empty. A change is made on a copy, written out by save and only
 * then moved into pending_, so a save that throws leaves memory and the stored file as they were.
 * Reading is strict: one wrong field rejects the whole file through Damaged, which load_once turns
 * into a log line.
 */
#include "platform/notifications/FileNotifications.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "engine/core/CivilTime.hpp"
#include "engine/core/Log.hpp"
#include "platform/DeviceClock.hpp"

namespace platform {

namespace {

using Json = nlohmann::ordered_json;
using TimePoint = DeviceClock::TimePoint;

constexpr int kFormatVersion = 1;
constexpr int kMaxAsideAttempts = 100;

struct Damaged : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Indexed by the numeric value of NotificationImportance when writing and searched for that index
// when reading, so the order here must match the enum, and a new level needs its name at the same
// position.
constexpr const char* kImportanceNames[] = {"low", "normal", "high", "max"};

// Floors rather than truncates, so a time before the clock's epoch also moves to the earlier
// second: 12.9 s becomes 12 s and -0.5 s becomes -1 s. schedule applies it so that memory holds
// the same time a later load gives.
TimePoint whole_seconds(TimePoint t) { return std::chrono::floor<std::chrono::seconds>(t); }

std::string iso_utc(TimePoint t) {
    const auto fields = engine::CivilTime::from_unix_seconds(DeviceClock::to_unix_seconds(t));
    return fields.text("-", "T", ":") + "Z";
}

Json colour_json(const NotificationColour& c) { return Json::array({c.r, c.g, c.b, c.a}); }

// The keys must match the ones from_json asks for, since a missing one makes the next load reject
// the file. The ordered JSON type writes them in the order listed here.
Json to_json(const LocalNotification& n) {
    return {{"id", n.id},
            {"title", n.title},
            {"text", n.text},
            {"ticker", n.ticker},
            {"fire_at", iso_utc(n.fire_at)},
            {"repeat_daily", n.repeat_daily},
            {"exact", n.exact},
            {"small_icon", n.small_icon},
            {"small_icon_colour", colour_json(n.small_icon_colour)},
            {"large_icon", n.large_icon},
            {"sound", n.sound},
            {"vibration_ms", n.vibration_ms},
            {"light", n.light},
            {"light_colour", colour_json(n.light_colour)},
            {"light_on_ms", n.light_on_ms},
            {"light_off_ms", n.light_off_ms},
            {"importance", kImportanceNames[static_cast<int>(n.importance)]},
            {"data", n.data}};
}

// Reads one entry, naming the entry and the field in whatever it finds wrong.
class EntryReader {
public:
    EntryReader(const Json& entry, std::size_t index)
        : entry_(entry), where_("entry " + std::to_string(index + 1)) {}

    std::string text(const char* key) const {
        const Json& v = field(key);
        if (!v.is_string()) wrong(key, "a text");
        return v.get<std::string>();
    }
    bool flag(const char* key) const {
        const Json& v = field(key);
        if (!v.is_boolean()) wrong(key, "true or false");
        return v.get<bool>();
    }
    int whole(const char* key) const {
        const Json& v = field(key);
        if (!fits_int(v)) wrong(key, "a whole number");
        return v.get<int>();
    }
    NotificationColour colour(const char* key) const {
        const Json& v = field(key);
        if (!v.is_array() || v.size() != 4 ||
            !std::all_of(v.begin(), v.end(), [](const Json& c) { return c.is_number(); })) {
            wrong(key, "a colour [r, g, b, a]");
        }
        return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
    }
    std::vector<int> pattern(const char* key) const {
        const Json& v = field(key);
        // An empty list passes, because all_of is true for no elements; a zero step passes as
        // well, a negative one does not.
        if (!v.is_array() || !std::all_of(v.begin(), v.end(), [](const Json& step) {
                return fits_int(step) && step.get<int>() >= 0;
            })) {
            wrong(key, "a list of milliseconds");
        }
        return v.get<std::vector<int>>();
    }
    TimePoint time(const char* key) const {
        std::string t = text(key);
        auto parsed = DeviceClock::parse_iso(t);
        // The Z is required so that a time without a zone, or with an offset, is refused instead
        // of being taken for UTC. wrong never returns, so parsed holds a value below.
        if (!parsed || t.back() != 'Z') wrong(key, "a UTC date-time");
        return *parsed;
    }
    NotificationImportance importance(const char* key) const {
        std::string name = text(key);
        for (std::size_t i = 0; i < std::size(kImportanceNames); ++i) {
            if (name == kImportanceNames[i]) return static_cast<NotificationImportance>(i);
        }
        wrong(key, "low, normal, high or max");
    }

private:
    static bool fits_int(const Json& v) {
        if (!v.is_number_integer()) return false;
        auto n = v.get<long long>();
        return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
    }
    const Json& field(const char* key) const {
        auto it = entry_.find(key);
        if (it == entry_.end()) throw Damaged(where_ + " has no \"" + key + "\"");
        return *it;
    }
    [[noreturn]] void wrong(const char* key, const char* what) const {
        throw Damaged("\"" + std::string(key) + "\" of " + where_ + " is not " + what);
    }

    const Json& entry_;
    std::string where_;
};

// The object check comes first because EntryReader looks fields up by key. Every field is
// required; unknown keys are ignored and vanish at the next save.
LocalNotification from_json(const Json& entry, std::size_t index) {
    if (!entry.is_object())
        throw Damaged("entry " + std::to_string(index + 1) + " is not an object");
    EntryReader r(entry, index);
    LocalNotification n;
    n.id = r.whole("id");
    n.title = r.text("title");
    n.text = r.text("text");
    n.ticker = r.text("ticker");
    n.fire_at = r.time("fire_at");
    n.repeat_daily = r.flag("repeat_daily");
    n.exact = r.flag("exact");
    n.small_icon = r.text("small_icon");
    n.small_icon_colour = r.colour("small_icon_colour");
    n.large_icon = r.text("large_icon");
    n.sound = r.flag("sound");
    n.vibration_ms = r.pattern("vibration_ms");
    n.light = r.flag("light");
    n.light_colour = r.colour("light_colour");
    n.light_on_ms = r.whole("light_on_ms");
    n.light_off_ms = r.whole("light_off_ms");
    n.importance = r.importance("importance");
    n.data = r.text("data");
    return n;
}

std::vector<LocalNotification> parse(const std::string& content) {
    if (content.empty()) throw Damaged("the file is empty");
    // With exceptions off, bad JSON comes back as a discarded value, which becomes Damaged below,
    // so load_once has one type to catch.
    Json doc = Json::parse(content, nullptr, false);
    if (doc.is_discarded()) throw Damaged("not valid JSON");
    if (!doc.is_object()) throw Damaged("not a JSON object");
    auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer()) throw Damaged("no format version");
    if (version->get<long long>() != kFormatVersion) {
        throw Damaged("format version " + version->dump() + " is not " +
                      std::to_string(kFormatVersion));
    }
    auto list = doc.find("pending");
    if (list == doc.end() || !list->is_array()) throw Damaged("no \"pending\" list");
    std::vector<LocalNotification> out;
    for (std::size_t i = 0; i < list->size(); ++i) {
        LocalNotification n = from_json((*list)[i], i);
        // Ids are the keys for cancel and schedule, so two entries with one id make the file
        // damaged rather than letting either win.
        auto same =
            std::find_if(out.begin(), out.end(), [&](const auto& o) { return o.id == n.id; });
        if (same != out.end()) throw Damaged("id " + std::to_string(n.id) + " is pending twice");
        out.push_back(std::move(n));
    }
    // The file may hold any order, but schedule's upper_bound needs the list sorted by id.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return out;
}

// Tries the name with .damaged added, then .damaged-2, .damaged-3 and so on up to .damaged-100, so
// files set aside earlier are kept. Returns an empty path when all are taken. symlink_status looks
// at the name itself, so a dangling link counts as taken.
std::filesystem::path aside_path_for(const std::filesystem::path& path) {
    for (int i = 1; i <= kMaxAsideAttempts; ++i) {
        std::filesystem::path candidate = path;
        candidate += i == 1 ? ".damaged" : ".damaged-" + std::to_string(i);
        std::error_code error;
        if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, error)))
            return candidate;
    }
    return {};
}

// Returns the problem, so nullopt means success. After a failure part way, out may already hold
// some bytes and must not be used.
std::optional<std::string> read_file(const std::filesystem::path& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::string(std::strerror(errno));
    char buffer[8192];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved first because close may change errno.
            int failure = errno;
            ::close(fd);
            return std::string(std::strerror(failure));
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return std::nullopt;
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped: of 10000 bytes
// with 4096 taken, the next call offers 5904 from offset 4096. A result of zero counts as an I/O
// error, which keeps the loop from spinning. The caller still owns fd and closes it.
void write_all(int fd, const std::string& content, const std::filesystem::path& path) {
    std::size_t written = 0;
    while (written < content.size()) {
        ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            throw std::runtime_error("cannot write " + path.string() + ": " +
                                     std::strerror(n < 0 ? errno : EIO));
        }
        written += static_cast<std::size_t>(n);
    }
}

}  // namespace

FileNotifications::FileNotifications(std::filesystem::path directory)
    : path_(std::move(directory) / kFileName) {}

const std::vector<LocalNotification>& FileNotifications::pending() {
    load_once();
    return pending_;
}

void FileNotifications::cancel(int id) {
    load_once();
    auto next = pending_;
    auto removed = std::erase_if(next, [id](const auto& n) { return n.id == id; });
    // An unknown id is no change, so the file is not rewritten, and no error arises here even when
    // saving is barred.
    if (removed == 0) return;
    save(next);
    pending_ = std::move(next);
}

void FileNotifications::schedule(const LocalNotification& notification) {
    load_once();
    auto next = pending_;
    // Scheduling an id again replaces it. With 2, 5 and 9 pending, a new 5 first drops the old one
    // and then goes in before 9, which keeps the ids unique and in order.
    std::erase_if(next, [&](const auto& n) { return n.id == notification.id; });
    LocalNotification kept = notification;
    kept.fire_at = whole_seconds(kept.fire_at);
    next.insert(std::upper_bound(next.begin(), next.end(), kept,
                                 [](const auto& a, const auto& b) { return a.id < b.id; }),
                std::move(kept));
    save(next);
    pending_ = std::move(next);
}

void FileNotifications::load_once() {
    if (loaded_) return;
    // Set before reading, so a failed load is not tried again and its log line appears once.
    loaded_ = true;
    std::error_code error;
    // symlink_status does not follow links, so a dangling link counts as present; opening it then
    // fails, and the link is left alone instead of being replaced at the next save.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path_, error))) return;

    std::string content;
    if (auto problem = read_file(path_, content)) {
        // What cannot be read is not ours to replace.
        keep_damaged_file_ = true;
        engine::Log::write("Notifications: cannot read " + path_.string() + " (" + *problem +
                           "); starting with none pending and not saving over it");
        return;
    }
    try {
        pending_ = parse(content);
        return;
    } catch (const Damaged& damage) {
        std::string head =
            "Notifications: " + path_.string() + " is damaged (" + damage.what() + ")";
        std::filesystem::path aside = aside_path_for(path_);
        if (!aside.empty()) std::filesystem::rename(path_, aside, error);
        // With the damaged file still at path_, the flag makes save refuse, because its rename
        // would replace the only copy.
        if (aside.empty() || error) {
            keep_damaged_file_ = true;
            engine::Log::write(head +
                               "; could not move it aside, starting with none pending "
                               "and not saving over it");
            return;
        }
        engine::Log::write(head + "; moved it to " + aside.string() +
                           " and starting with none pending");
    }
}

void FileNotifications::save(const std::vector<LocalNotification>& pending) const {
    if (keep_damaged_file_) {
        throw std::runtime_error("will not write over the damaged " + path_.string());
    }
    std::error_code error;
    std::filesystem::create_directories(path_.parent_path(), error);
    if (error) {
        throw std::runtime_error("cannot create the folder " + path_.parent_path().string() + ": " +
                                 error.message());
    }
    Json list = Json::array();
    for (const auto& n : pending) list.push_back(to_json(n));
    // The replace handler writes U+FFFD for bytes that are not valid UTF-8, where the default
    // would throw.
    std::string content = Json{{"version", kFormatVersion}, {"pending", std::move(list)}}.dump(
                              2, ' ', false, Json::error_handler_t::replace) +
                          "\n";

    // A name of its own, created new: nothing planted under a known name is written through.
    std::string temp_name = path_.string() + ".tmp-XXXXXX";
    // mkostemp fills in the X's in place, so temp_name holds the real name only after this call.
    // The same folder means the same file system, which rename needs.
    int fd = ::mkostemp(temp_name.data(), O_CLOEXEC);
    if (fd < 0) {
        throw std::runtime_error("cannot create a temporary file beside " + path_.string() + ": " +
                                 std::strerror(errno));
    }
    const std::filesystem::path temp = temp_name;
    try {
        write_all(fd, content, temp);
        // Flushed before the rename, so that after a crash the final name does not point to
        // content that never reached the disk.
        if (::fsync(fd) != 0) {
            throw std::runtime_error("cannot flush " + temp.string() + ": " + std::strerror(errno));
        }
    } catch (...) {
        ::close(fd);
        std::filesystem::remove(temp, error);
        throw;
    }
    // Outside the try block, so a failed close is not followed by a second close of the same
    // descriptor. close can still report a write error, hence the check before the rename.
    if (::close(fd) != 0) {
        int failure = errno;
        std::filesystem::remove(temp, error);
        throw std::runtime_error("cannot write " + temp.string() + ": " + std::strerror(failure));
    }
    std::filesystem::rename(temp, path_, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw std::runtime_error("cannot replace " + path_.string() + ": " + error.message());
    }
}

}  // namespace platform
