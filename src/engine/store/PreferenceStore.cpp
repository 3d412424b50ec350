#include "engine/store/PreferenceStore.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <system_error>
#include <type_traits>
#include <utility>

#include "engine/core/CivilTime.hpp"
#include "engine/core/Log.hpp"

namespace engine {

namespace {

// Another program (a second copy of the game) may hold the lock briefly; waiting longer
// would stall the quit.
constexpr int kBusyTimeoutMs = 250;
// At start nothing runs yet, and a store that cannot be read must not be replaced: wait
// out a lock that long before giving up on this run's saves.
constexpr int kOpenBusyTimeoutMs = 3000;
constexpr int kMaxAsideAttempts = 1000;

// Stored in the `kind` column. Values are never renumbered: old files must keep loading.
enum class Kind : sqlite3_int64 { Int = 1, Float = 2, String = 3 };

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
    "value)";
constexpr const char* kSelectAll = "SELECT key, kind, value FROM prefs";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Keys, values and SQLite's messages may hold line breaks; a log line must stay one line.
std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

std::string column_string(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    int size = sqlite3_column_bytes(statement, column);
    return text == nullptr ? std::string() : std::string(text, static_cast<std::size_t>(size));
}

std::string timestamp_now() {
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    return CivilTime::local_from_unix_seconds(now.time_since_epoch().count()).text("", "-", "");
}

bool something_at(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

// A folder we may not look into may still hold the player's file: only "no such file" (or a
// parent that is not a folder) says for sure that nothing is there to be written over.
bool surely_absent(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (!error) return !std::filesystem::exists(status);
    return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
}

std::filesystem::path with_suffix(const std::filesystem::path& path, std::string_view suffix) {
    std::filesystem::path out = path;
    out += suffix;
    return out;
}

// "<name>.damaged-<YYYYMMDD-HHMMSS>", with a counter when that name is taken: an earlier
// damaged file must never be overwritten.
std::filesystem::path aside_path_for(const std::filesystem::path& path) {
    std::filesystem::path base = with_suffix(path, ".damaged-" + timestamp_now());
    if (!something_at(base)) return base;
    for (int counter = 2; counter < kMaxAsideAttempts; ++counter) {
        auto candidate = with_suffix(base, "-" + std::to_string(counter));
        if (!something_at(candidate)) return candidate;
    }
    return {};
}

std::string changes_kept(std::size_t count) {
    return count == 1 ? "1 change is kept for the next save"
                      : std::to_string(count) + " changes are kept for the next save";
}

// quick_check lists every finding under a "*** in database main ***" heading; the first
// finding is enough to say what is wrong.
std::string first_finding(const std::string& verdict) {
    std::size_t start = 0;
    while (start < verdict.size()) {
        std::size_t end = verdict.find('\n', start);
        if (end == std::string::npos) end = verdict.size();
        std::string line = verdict.substr(start, end - start);
        if (!line.empty() && line.rfind("***", 0) != 0) return line;
        start = end + 1;
    }
    return verdict;
}

// Reading a value back as its kind; anything that does not fit is skipped on load.
std::optional<PreferenceStore::Value> read_value(sqlite3_stmt* row, std::string& why) {
    const int kind_column = 1;
    const int value_column = 2;
    const int type = sqlite3_column_type(row, value_column);
    const bool numeric = type == SQLITE_INTEGER || type == SQLITE_FLOAT;
    if (sqlite3_column_type(row, kind_column) == SQLITE_INTEGER) {
        switch (static_cast<Kind>(sqlite3_column_int64(row, kind_column))) {
            case Kind::Int: {
                sqlite3_int64 number = sqlite3_column_int64(row, value_column);
                if (type == SQLITE_INTEGER && number >= INT_MIN && number <= INT_MAX) {
                    return static_cast<int>(number);
                }
                why = "value is not a 32-bit integer";
                return std::nullopt;
            }
            case Kind::Float: {
                // SQLite stores a NaN as NULL.
                if (type == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
                double number = sqlite3_column_double(row, value_column);
                if (numeric && (std::isinf(number) || std::fabs(number) <= FLT_MAX)) {
                    return static_cast<float>(number);
                }
                why = "value is not a float";
                return std::nullopt;
            }
            case Kind::String:
                if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
                    return column_string(row, value_column);
                }
                why = "value is not text";
                return std::nullopt;
        }
    }
    why = "unknown kind " + printable(column_string(row, kind_column));
    return std::nullopt;
}

}  // namespace

// What went wrong while opening or writing, and whether the file itself is at fault.
struct PreferenceStore::Problem {
    enum class Cause { None, Refused, Locked, Forbidden, Unreadable, Damaged };
    Cause cause = Cause::None;
    std::string message;

    static Problem from_sqlite(int code, std::string message) {
        switch (code & 0xff) {
            case SQLITE_CORRUPT:
            case SQLITE_NOTADB:
            case SQLITE_FORMAT:
            case SQLITE_ERROR:  // on open this means a prefs table we cannot use
                return {Cause::Damaged, std::move(message)};
            case SQLITE_BUSY:
            case SQLITE_LOCKED:
                return {Cause::Locked, std::move(message)};
            case SQLITE_CANTOPEN:  // no permission, or not a file at all
            case SQLITE_PERM:
            case SQLITE_AUTH:
                return {Cause::Forbidden, std::move(message)};
            case SQLITE_IOERR:
                return {Cause::Unreadable, std::move(message)};
            default:  // locked, read-only, disk full: the file is fine, a later save retries
                return {Cause::Refused, std::move(message)};
        }
    }
    explicit operator bool() const { return cause != Cause::None; }
};

struct PreferenceStore::Database {
    sqlite3* handle = nullptr;
    Statement upsert;
    Statement erase;

    Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database() {
        upsert.reset();
        erase.reset();
        sqlite3_close_v2(handle);
    }

    // Creates the folder, opens the file, checks it and makes sure the table is usable.
    static std::unique_ptr<Database> connect(const std::filesystem::path& path, Problem& problem) {
        std::error_code error;
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
        if (error) {
            problem = {
                Problem::Cause::Refused,
                "cannot create the folder " + path.parent_path().string() + ": " + error.message()};
            return nullptr;
        }
        auto db = std::make_unique<Database>();
        int code = sqlite3_open_v2(path.c_str(), &db->handle,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (code != SQLITE_OK) {
            problem = db->failure(code);
            return nullptr;
        }
        sqlite3_busy_timeout(db->handle, kOpenBusyTimeoutMs);
        // The rollback journal with full syncs: a committed save survives a crash of the
        // game and a power cut, and the file stays a single file between runs.
        problem = db->check();
        if (!problem) problem = db->exec("PRAGMA journal_mode=DELETE");
        if (!problem) problem = db->exec("PRAGMA synchronous=FULL");
        if (!problem) problem = db->exec(kCreateTable);
        if (!problem) problem = db->prepare(kUpsert, db->upsert);
        if (!problem) problem = db->prepare(kDelete, db->erase);
        if (problem) return nullptr;
        sqlite3_busy_timeout(db->handle, kBusyTimeoutMs);
        return db;
    }

    Problem failure(int code) const {
        return Problem::from_sqlite(
            code, handle != nullptr ? sqlite3_errmsg(handle) : sqlite3_errstr(code));
    }

    Problem exec(const char* sql) {
        int code = sqlite3_exec(handle, sql, nullptr, nullptr, nullptr);
        return code == SQLITE_OK ? Problem{} : failure(code);
    }

    Problem prepare(const char* sql, Statement& out) {
        sqlite3_stmt* raw = nullptr;
        int code = sqlite3_prepare_v2(handle, sql, -1, &raw, nullptr);
        out.reset(raw);
        return code == SQLITE_OK ? Problem{} : failure(code);
    }

    Problem check() {
        Statement statement;
        if (auto problem = prepare("PRAGMA quick_check", statement)) return problem;
        int code = sqlite3_step(statement.get());
        if (code != SQLITE_ROW) return failure(code);
        std::string verdict = column_string(statement.get(), 0);
        if (verdict == "ok") return {};
        return {Problem::Cause::Damaged, "failed its integrity check: " + first_finding(verdict)};
    }

    Problem put(const std::string& key, const Value& value) {
        sqlite3_stmt* statement = upsert.get();
        bind_key(statement, key);
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, int>) {
                    sqlite3_bind_int64(statement, 2, static_cast<sqlite3_int64>(Kind::Int));
                    sqlite3_bind_int64(statement, 3, v);
                } else if constexpr (std::is_same_v<T, float>) {
                    sqlite3_bind_int64(statement, 2, static_cast<sqlite3_int64>(Kind::Float));
                    sqlite3_bind_double(statement, 3, static_cast<double>(v));
                } else {
                    sqlite3_bind_int64(statement, 2, static_cast<sqlite3_int64>(Kind::String));
                    sqlite3_bind_text64(statement, 3, v.data(), v.size(), SQLITE_STATIC,
                                        SQLITE_UTF8);
                }
            },
            value);
        return run(statement);
    }

    Problem remove(const std::string& key) {
        bind_key(erase.get(), key);
        return run(erase.get());
    }

    static void bind_key(sqlite3_stmt* statement, const std::string& key) {
        sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    }

    Problem run(sqlite3_stmt* statement) {
        int code = sqlite3_step(statement);
        Problem problem = code == SQLITE_DONE ? Problem{} : failure(code);
        // Bindings point into the caller's strings: drop them before those go away.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return problem;
    }
};

PreferenceStore::PreferenceStore() = default;

PreferenceStore::PreferenceStore(std::filesystem::path path) : path_(std::move(path)) {
    // An empty path is the in-memory store.
    if (!path_.empty()) open();
}

PreferenceStore::~PreferenceStore() = default;

void PreferenceStore::open() {
    Problem problem;
    std::unique_ptr<Database> db = Database::connect(path_, problem);
    if (db) problem = load(*db);
    if (!problem) {
        db_ = std::move(db);
        return;
    }
    values_.clear();
    db.reset();  // close the file before it is moved
    if (surely_absent(path_)) {
        Log::write("Preferences: cannot open " + path_.string() + " (" +
                   printable(problem.message) + "); starting from defaults, saving will try again");
        return;
    }
    bool file_at_fault =
        problem.cause == Problem::Cause::Damaged || problem.cause == Problem::Cause::Unreadable;
    if (file_at_fault) {
        start_fresh_after(problem);
        return;
    }
    // What is in a file we could not read may be the player's progress: a save of this run's
    // values, counted from the defaults, must never land on it.
    if (problem.cause == Problem::Cause::Locked) {
        stop_saving("the save file is in use by another program");
        Log::write("Preferences: " + path_.string() + " stayed locked by another program (" +
                   printable(problem.message) + "); playing from defaults without saving");
        return;
    }
    if (problem.cause == Problem::Cause::Forbidden) {
        stop_saving("the save file cannot be read");
        Log::write("Preferences: cannot read " + path_.string() + " (" +
                   printable(problem.message) +
                   "); left as it is, playing from defaults without saving");
        return;
    }
    stop_saving("the save file cannot be opened");
    Log::write("Preferences: cannot open " + path_.string() + " (" + printable(problem.message) +
               "); left as it is, playing from defaults without saving");
}

void PreferenceStore::stop_saving(std::string reason) {
    saving_off_reason_ = std::move(reason);
    pending_.clear();
}

void PreferenceStore::start_fresh_after(const Problem& problem) {
    std::string what =
        problem.cause == Problem::Cause::Damaged ? " is damaged (" : " cannot be read (";
    std::string head = "Preferences: " + path_.string() + what + printable(problem.message) + ")";
    std::filesystem::path aside = aside_path_for(path_);
    std::error_code error;
    if (aside.empty()) {
        error = std::make_error_code(std::errc::file_exists);
    } else {
        std::filesystem::rename(path_, aside, error);
    }
    if (error) {
        // It stays where it is, and so does what the player had in it: no save of this run
        // may write over it, even once the folder lets us.
        stop_saving("the save file cannot be read");
        Log::write(head + "; could not move it aside (" + error.message() +
                   "), playing from defaults without saving");
        return;
    }
    // A journal left next to the damaged file belongs to it, not to the fresh database.
    for (const char* sidecar : {"-journal", "-wal", "-shm"}) {
        std::error_code ignored;
        if (something_at(with_suffix(path_, sidecar))) {
            std::filesystem::rename(with_suffix(path_, sidecar), with_suffix(aside, sidecar),
                                    ignored);
        }
    }
    Problem fresh;
    db_ = Database::connect(path_, fresh);
    if (fresh) {
        Log::write(head + "; moved it to " + aside.string() + " but cannot create a new one (" +
                   printable(fresh.message) + "), starting from defaults");
        return;
    }
    Log::write(head + "; moved it to " + aside.string() + " and starting from defaults");
}

PreferenceStore::Problem PreferenceStore::load(Database& db) {
    Statement rows;
    if (auto problem = db.prepare(kSelectAll, rows)) return problem;
    int code;
    while ((code = sqlite3_step(rows.get())) == SQLITE_ROW) {
        std::string key = column_string(rows.get(), 0);
        std::string why;
        std::optional<Value> value = read_value(rows.get(), why);
        if (value) {
            values_.insert_or_assign(std::move(key), std::move(*value));
        } else {
            // Likely written by a newer game: leave the row on disk, just do not use it.
            Log::write("Preferences: skipped key \"" + printable(key) + "\" in " + path_.string() +
                       " (" + why + ")");
        }
    }
    if (code != SQLITE_DONE) return db.failure(code);
    return {};
}

int PreferenceStore::get_int(std::string_view key, int fallback) const {
    auto found = values_.find(key);
    if (found == values_.end()) return fallback;
    const int* value = std::get_if<int>(&found->second);
    return value != nullptr ? *value : fallback;
}

float PreferenceStore::get_float(std::string_view key, float fallback) const {
    auto found = values_.find(key);
    if (found == values_.end()) return fallback;
    const float* value = std::get_if<float>(&found->second);
    return value != nullptr ? *value : fallback;
}

std::string PreferenceStore::get_string(std::string_view key, std::string_view fallback) const {
    auto found = values_.find(key);
    if (found == values_.end()) return std::string(fallback);
    const std::string* value = std::get_if<std::string>(&found->second);
    return value != nullptr ? *value : std::string(fallback);
}

template <typename T>
T PreferenceStore::within(std::string_view key, T value, T fallback, T lowest, T highest) const {
    T read = value;
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(value)) read = fallback;
    }
    read = std::clamp(read, lowest, highest);
    if (read == value) return read;
    // Once a run: the value is read again at every screen that shows it.
    if (reported_out_of_range_.emplace(key).second) {
        std::ostringstream line;
        line << "Preferences: stored \"" << printable(key) << "\" is " << value << ", outside "
             << lowest << " to " << highest << "; read as " << read;
        Log::write(line.str());
    }
    return read;
}

int PreferenceStore::get_int_in(std::string_view key, int fallback, int lowest, int highest) const {
    return within(key, get_int(key, fallback), fallback, lowest, highest);
}

float PreferenceStore::get_float_in(std::string_view key, float fallback, float lowest,
                                    float highest) const {
    return within(key, get_float(key, fallback), fallback, lowest, highest);
}

void PreferenceStore::set_int(std::string_view key, int value) { set(key, value); }

void PreferenceStore::set_float(std::string_view key, float value) { set(key, value); }

void PreferenceStore::set_string(std::string_view key, std::string_view value) {
    set(key, std::string(value));
}

void PreferenceStore::set(std::string_view key, Value value) {
    auto found = values_.find(key);
    if (found != values_.end() && found->second == value) return;  // nothing to write
    values_.insert_or_assign(std::string(key), value);
    pending_.insert_or_assign(std::string(key), std::move(value));
    unsaved_ = true;
}

bool PreferenceStore::has_key(std::string_view key) const { return values_.contains(key); }

void PreferenceStore::delete_key(std::string_view key) {
    auto found = values_.find(key);
    if (found != values_.end()) values_.erase(found);
    // Recorded even when unknown here: the row may be one that was skipped on load.
    pending_.insert_or_assign(std::string(key), std::nullopt);
    unsaved_ = true;
}

bool PreferenceStore::save() {
    unsaved_ = false;
    if (path_.empty()) {
        pending_.clear();
        return true;
    }
    if (!saving_off_reason_.empty()) {
        pending_.clear();
        return false;  // said once, when the store was opened
    }
    if (pending_.empty()) return true;
    Problem problem;
    if (!db_) db_ = Database::connect(path_, problem);
    if (db_) problem = write_pending(*db_);
    if (problem) {
        Log::write("Preferences: could not save to " + path_.string() + " (" +
                   printable(problem.message) + "); " + changes_kept(pending_.size()));
        return false;
    }
    pending_.clear();
    ++writes_;
    return true;
}

PreferenceStore::Problem PreferenceStore::write_pending(Database& db) const {
    if (auto problem = db.exec("BEGIN IMMEDIATE")) return problem;
    Problem problem;
    for (const auto& [key, change] : pending_) {
        problem = change ? db.put(key, *change) : db.remove(key);
        if (problem) break;
    }
    if (!problem) problem = db.exec("COMMIT");
    // A failed statement or commit leaves the transaction open: nothing of it may stick.
    if (problem && sqlite3_get_autocommit(db.handle) == 0) db.exec("ROLLBACK");
    return problem;
}

PreferenceStore& Prefs::store() {
    if (store_ == nullptr) {
        // Nothing attached (tools, tests): a quiet in-memory store that lives for the process.
        static PreferenceStore fallback;
        store_ = &fallback;
    }
    return *store_;
}

}  // namespace engine
