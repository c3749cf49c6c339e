#include "storage/Store.h"

#include <sqlite3.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "base/Log.h"
#include "storage/SqliteMemory.h"
#include "time/DateTime.h"

namespace qb {

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN ('int','float','text')),"
    " value)";
constexpr const char* kSet = "INSERT OR REPLACE INTO prefs(key, type, value) VALUES (?1, ?2, ?3)";
constexpr const char* kGet = "SELECT type, value FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM prefs";
constexpr int kBusyTimeoutMs = 2000;
struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

struct DatabaseDeleter {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, DatabaseDeleter>;

// An open store with its prepared statements (declared after the database so they are finalized first).
struct Connection {
    Database db;
    Statement set, get, deleteAll;
    std::filesystem::path path;
};

struct StoreState {
    std::unique_ptr<Connection> connection;
    std::filesystem::path noPath;
};

StoreState& State() {
    static StoreState state;
    return state;
}

enum class OpenProblem { None, NotAStore, Failed };

struct OpenResult {
    std::unique_ptr<Connection> connection;
    OpenProblem problem = OpenProblem::None;
    std::string message;
};

OpenProblem Classify(int code) {
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return OpenProblem::NotAStore;
        default:
            return OpenProblem::Failed;
    }
}

Statement Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) return {};
    return Statement(statement);
}

bool Execute(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string Text(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

// Empty when the file's schema is a store's (or there is none yet), else what is wrong with it.
std::string CheckShape(sqlite3* db) {
    Statement tables = Prepare(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
    if (!tables) return sqlite3_errmsg(db);
    bool hasPrefs = false, hasOthers = false;
    while (sqlite3_step(tables.get()) == SQLITE_ROW)
        (Text(tables.get(), 0) == "prefs" ? hasPrefs : hasOthers) = true;
    if (!hasPrefs) return hasOthers ? "it has no prefs table" : "";

    struct Column {
        std::string name, type;
        bool notNull, primaryKey;
        bool operator==(const Column&) const = default;
    };
    const std::vector<Column> expected = {
        {"key", "TEXT", false, true}, {"type", "TEXT", true, false}, {"value", "", false, false}};
    std::vector<Column> columns;
    Statement info = Prepare(db, "PRAGMA table_info(prefs)");
    if (!info) return sqlite3_errmsg(db);
    while (sqlite3_step(info.get()) == SQLITE_ROW) {
        columns.push_back({Text(info.get(), 1), Text(info.get(), 2), sqlite3_column_int(info.get(), 3) != 0,
                           sqlite3_column_int(info.get(), 5) != 0});
    }
    return columns == expected ? "" : "its prefs table has other columns";
}

OpenResult Fail(OpenProblem problem, std::string message) {
    return {nullptr, problem, std::move(message)};
}

// Sets up the table and statements on an opened database.
OpenResult Finish(Database db, std::filesystem::path path) {
    if (!Execute(db.get(), kCreateTable)) return Fail(Classify(sqlite3_errcode(db.get())), sqlite3_errmsg(db.get()));
    auto connection = std::make_unique<Connection>();
    connection->set = Prepare(db.get(), kSet);
    connection->get = Prepare(db.get(), kGet);
    connection->deleteAll = Prepare(db.get(), kDeleteAll);
    if (!connection->set || !connection->get || !connection->deleteAll) {
        return Fail(Classify(sqlite3_errcode(db.get())), sqlite3_errmsg(db.get()));
    }
    connection->db = std::move(db);
    connection->path = std::move(path);
    return {std::move(connection), OpenProblem::None, {}};
}

OpenResult OpenMemory() {
    SqliteMemory::SetUp();
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Database db(raw);
    if (rc != SQLITE_OK) return Fail(OpenProblem::Failed, raw ? sqlite3_errmsg(raw) : "out of memory");
    return Finish(std::move(db), {});
}

OpenResult OpenFile(const std::filesystem::path& path) {
    SqliteMemory::SetUp();
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Database db(raw);
    if (rc != SQLITE_OK) return Fail(Classify(rc), raw ? sqlite3_errmsg(raw) : "out of memory");
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);

    // SQLite reads the file lazily: garbage and truncation show up here, as errors or as a failed check.
    Statement check = Prepare(db.get(), "PRAGMA quick_check");
    if (!check) return Fail(Classify(sqlite3_errcode(db.get())), sqlite3_errmsg(db.get()));
    const int step = sqlite3_step(check.get());
    if (step != SQLITE_ROW) return Fail(Classify(step), sqlite3_errmsg(db.get()));
    if (const std::string verdict = Text(check.get(), 0); verdict != "ok") {
        return Fail(OpenProblem::NotAStore, "integrity check: " + verdict);
    }
    check.reset();
    if (const std::string shape = CheckShape(db.get()); !shape.empty()) return Fail(OpenProblem::NotAStore, shape);

    // WAL with synchronous=NORMAL: each commit is in the OS before it returns (a killed process loses nothing) at
    // the cost of one write, not several fsyncs.
    if (!Execute(db.get(), "PRAGMA journal_mode=WAL") || !Execute(db.get(), "PRAGMA synchronous=NORMAL")) {
        return Fail(Classify(sqlite3_errcode(db.get())), sqlite3_errmsg(db.get()));
    }
    return Finish(std::move(db), path);
}

std::filesystem::path BrokenName(const std::filesystem::path& path) {
    const DateTime now = DateTime::LocalNow();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, ".broken-%04d%02d%02d-%02d%02d%02d", now.Year(), now.Month(), now.Day(),
                  now.Hour(), now.Minute(), now.Second());
    std::filesystem::path target = path.string() + stamp;
    for (int n = 2; std::filesystem::exists(target); ++n)
        target = path.string() + stamp + "-" + std::to_string(n);
    return target;
}

// Renames the file and its journal companions; returns the new name, or empty with `error` set.
std::filesystem::path MoveAside(const std::filesystem::path& path, std::error_code& error) {
    const std::filesystem::path target = BrokenName(path);
    std::filesystem::rename(path, target, error);
    if (error) return {};
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::filesystem::path companion = path.string() + suffix;
        std::error_code ignored;
        if (std::filesystem::exists(companion, ignored)) {
            std::filesystem::rename(companion, target.string() + suffix, ignored);
        }
    }
    return target;
}

Connection& Current() {
    StoreState& state = State();
    if (!state.connection) {
        OpenResult result = OpenMemory();
        if (!result.connection) {
            // Only an allocation failure gets here; nothing can be stored without SQLite.
            std::fprintf(stderr, "Error: cannot create an in-memory store: %s\n", result.message.c_str());
            std::abort();
        }
        state.connection = std::move(result.connection);
    }
    return *state.connection;
}

// Runs the set statement for one key with the value already bound as ?3.
void RunSet(Connection& connection, std::string_view key, const char* type) {
    sqlite3_stmt* set = connection.set.get();
    sqlite3_bind_text(set, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(set, 2, type, -1, SQLITE_STATIC);
    if (sqlite3_step(set) != SQLITE_DONE) {
        Log::Error("Cannot store \"" + std::string(key) + "\": " + sqlite3_errmsg(connection.db.get()));
    }
    sqlite3_reset(set);
    sqlite3_clear_bindings(set);
}

// Runs the get statement; `read` sees the value column only when the stored type is `type`.
template <typename T, typename Read>
T RunGet(std::string_view key, std::string_view type, Read read) {
    Connection& connection = Current();
    sqlite3_stmt* get = connection.get.get();
    sqlite3_bind_text(get, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    T value{};
    const int rc = sqlite3_step(get);
    if (rc == SQLITE_ROW) {
        if (Text(get, 0) == type) value = read(get);
    } else if (rc != SQLITE_DONE) {
        Log::Error("Cannot read \"" + std::string(key) + "\": " + sqlite3_errmsg(connection.db.get()));
    }
    sqlite3_reset(get);
    sqlite3_clear_bindings(get);
    return value;
}

// The shortest decimal that reads back as the same float, so 0.1f dumps as 0.1 rather than 0.10000000149011612.
double ShortestFloat(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    *result.ptr = '\0';
    return std::strtod(buffer, nullptr);
}

}  // namespace

bool Store::Open(const std::filesystem::path& dataDir) {
    Close();
    std::error_code error;
    std::filesystem::create_directories(dataDir, error);
    if (error) {
        Log::Error("Cannot create the data folder " + dataDir.string() + ": " + error.message() +
                   "; the player's records are kept in memory only");
        return false;
    }
    const std::filesystem::path path = dataDir / kFileName;
    OpenResult result = OpenFile(path);
    if (result.problem == OpenProblem::NotAStore) {
        const std::filesystem::path moved = MoveAside(path, error);
        if (error) {
            Log::Error("The store " + path.string() + " is unreadable (" + result.message +
                       ") and cannot be moved aside: " + error.message() +
                       "; the player's records are kept in memory only");
            return false;
        }
        Log::Warning("The store " + path.string() + " is unreadable (" + result.message + "); moved it to " +
                     moved.string() + " and started a fresh store");
        result = OpenFile(path);
    }
    if (!result.connection) {
        Log::Error("Cannot open the store " + path.string() + ": " + result.message +
                   "; the player's records are kept in memory only");
        return false;
    }
    State().connection = std::move(result.connection);
    return true;
}

void Store::OpenInMemory() {
    Close();
    Current();
}

void Store::Close() {
    State().connection.reset();
}

const std::filesystem::path& Store::FilePath() {
    const StoreState& state = State();
    return state.connection ? state.connection->path : state.noPath;
}

void Store::SetInt(std::string_view key, int value) {
    Connection& connection = Current();
    sqlite3_bind_int(connection.set.get(), 3, value);
    RunSet(connection, key, "int");
}

int Store::GetInt(std::string_view key) {
    return RunGet<int>(key, "int", [](sqlite3_stmt* row) { return sqlite3_column_int(row, 1); });
}

void Store::SetFloat(std::string_view key, float value) {
    Connection& connection = Current();
    sqlite3_bind_double(connection.set.get(), 3, value);
    RunSet(connection, key, "float");
}

float Store::GetFloat(std::string_view key) {
    return RunGet<float>(key, "float",
                         [](sqlite3_stmt* row) { return static_cast<float>(sqlite3_column_double(row, 1)); });
}

void Store::SetString(std::string_view key, std::string_view value) {
    Connection& connection = Current();
    sqlite3_bind_text(connection.set.get(), 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    RunSet(connection, key, "text");
}

std::string Store::GetString(std::string_view key) {
    return RunGet<std::string>(key, "text", [](sqlite3_stmt* row) { return Text(row, 1); });
}

void Store::DeleteAll() {
    Connection& connection = Current();
    if (sqlite3_step(connection.deleteAll.get()) != SQLITE_DONE) {
        Log::Error(std::string("Cannot delete the stored values: ") + sqlite3_errmsg(connection.db.get()));
    }
    sqlite3_reset(connection.deleteAll.get());
}

nlohmann::json Store::Dump() {
    Connection& connection = Current();
    nlohmann::json entries = nlohmann::json::object();
    Statement all = Prepare(connection.db.get(), "SELECT key, type, value FROM prefs ORDER BY key");
    if (!all) {
        Log::Error(std::string("Cannot read the stored values: ") + sqlite3_errmsg(connection.db.get()));
        return entries;
    }
    while (sqlite3_step(all.get()) == SQLITE_ROW) {
        const std::string key = Text(all.get(), 0), type = Text(all.get(), 1);
        if (type == "int") {
            entries[key] = sqlite3_column_int(all.get(), 2);
        } else if (type == "float") {
            entries[key] = ShortestFloat(static_cast<float>(sqlite3_column_double(all.get(), 2)));
        } else {
            entries[key] = Text(all.get(), 2);
        }
    }
    return entries;
}

}  // namespace qb
