#pragma once
// The typed key-value preference store. Values live in memory during a run; save() writes
// what changed to an SQLite database in one transaction. A damaged database is moved aside
// on open, reported in one log line, and the store starts from defaults. One that exists
// but cannot be read as it is (locked throughout the open, no permission, a journal left by
// a crash that cannot be rolled back, damage that cannot be moved aside) is left untouched:
// the run plays from defaults and never saves.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class PreferenceStore {
public:
    using Value = std::variant<int, float, std::string>;

    // An in-memory store that never touches the disk (tests, benchmarks).
    PreferenceStore();
    // Opens (or creates) the database at `path`; the folder is created when missing.
    explicit PreferenceStore(std::filesystem::path path);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    int get_int(std::string_view key, int fallback) const;
    float get_float(std::string_view key, float fallback) const;
    // A stored number read through its valid range [lowest, highest]: one outside it (edited
    // by hand, or written by another version of the game) counts as the nearest end, a float
    // that is not a number as the fallback, with one log line naming the key. What is read
    // so is safe to count with.
    int get_int_in(std::string_view key, int fallback, int lowest, int highest) const;
    float get_float_in(std::string_view key, float fallback, float lowest, float highest) const;
    std::string get_string(std::string_view key, std::string_view fallback) const;
    void set_int(std::string_view key, int value);
    void set_float(std::string_view key, float value);
    void set_string(std::string_view key, std::string_view value);
    bool has_key(std::string_view key) const;
    void delete_key(std::string_view key);
    const std::map<std::string, Value, std::less<>>& values() const { return values_; }

    // Writes every change since the last save in one transaction; false (with a log line)
    // when the disk refused it, in which case the changes stay pending for the next save.
    bool save();
    // A value was set or deleted since the last save was tried.
    bool has_unsaved_changes() const { return unsaved_; }
    // How many saves have reached the file: a front-end whose file lives in memory (a web
    // page's) copies it to lasting storage when this moves.
    std::uint64_t writes() const { return writes_; }
    // Empty while saves go to the file; otherwise why this run saves nothing, for the player.
    const std::string& saving_off_reason() const { return saving_off_reason_; }
    const std::filesystem::path& path() const { return path_; }

private:
    struct Database;
    struct Problem;
    void set(std::string_view key, Value value);
    template <typename T>
    T within(std::string_view key, T value, T fallback, T lowest, T highest) const;
    void open();
    void start_fresh_after(const Problem& problem);
    void stop_saving(std::string reason);
    Problem load(Database& db);
    Problem write_pending(Database& db) const;

    std::filesystem::path path_;
    std::unique_ptr<Database> db_;
    std::map<std::string, Value, std::less<>> values_;
    std::map<std::string, std::optional<Value>, std::less<>> pending_;  // nullopt: deleted
    bool unsaved_ = false;
    std::uint64_t writes_ = 0;
    std::string saving_off_reason_;
    mutable std::set<std::string, std::less<>> reported_out_of_range_;
};

// The store the game reads and writes: the one the application opened for this run.
class Prefs {
public:
    static void attach(PreferenceStore* store) { store_ = store; }
    static PreferenceStore& store();
    static int get_int(std::string_view key, int fallback) { return store().get_int(key, fallback); }
    static float get_float(std::string_view key, float fallback) {
        return store().get_float(key, fallback);
    }
    static int get_int_in(std::string_view key, int fallback, int lowest, int highest) {
        return store().get_int_in(key, fallback, lowest, highest);
    }
    static float get_float_in(std::string_view key, float fallback, float lowest, float highest) {
        return store().get_float_in(key, fallback, lowest, highest);
    }
    // A stored 0/1 flag, unset until stored; any other number counts as the nearest of the two.
    static bool get_flag(std::string_view key) { return get_int_in(key, 0, 0, 1) != 0; }
    static std::string get_string(std::string_view key, std::string_view fallback) {
        return store().get_string(key, fallback);
    }
    static void set_int(std::string_view key, int value) { store().set_int(key, value); }
    static void set_float(std::string_view key, float value) { store().set_float(key, value); }
    static void set_string(std::string_view key, std::string_view value) {
        store().set_string(key, value);
    }
    static bool has_key(std::string_view key) { return store().has_key(key); }
    static bool save() { return store().save(); }

private:
    static inline PreferenceStore* store_ = nullptr;
};

}  // namespace engine
