#include "storage/Store.h"

#include <sqlite3.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include "base/Log.h"
#include "base/Math.h"
#include "base/Number.h"
#include "base/Text.h"
#include "storage/BrokenFile.h"
#include "storage/SqliteMemory.h"

namespace qb {

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN ('int','float','text')),"
    " value)";
constexpr const char* kSet = "INSERT OR REPLACE INTO prefs(key, type, value) VALUES (?1, ?2, ?3)";
constexpr const char* kGet = "SELECT type, value FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM prefs";
// IMMEDIATE takes the write lock at once, so a transaction never fails half-way for want of it.
constexpr const char* kBegin = "BEGIN IMMEDIATE";
constexpr const char* kCommit = "COMMIT";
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
    Statement set, get, deleteAll, begin, commit;
    std::filesystem::path path;
};

struct StoreState {
    std::unique_ptr<Connection> connection;
    std::filesystem::path noPath;
    std::set<std::string, std::less<>> warned;  // keys whose odd row was reported already
    Store::Observer observer;
    Store::Watcher watcher;
    std::function<void()> changed;
    int transactions = 0;  // Transactions alive, nested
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
    connection->begin = Prepare(db.get(), kBegin);
    connection->commit = Prepare(db.get(), kCommit);
    if (!connection->set || !connection->get || !connection->deleteAll || !connection->begin || !connection->commit) {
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

bool Run(sqlite3_stmt* statement) {
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_reset(statement);
    return done;
}

void Committed() {
    const StoreState& state = State();
    if (state.observer.committed) state.observer.committed();
    if (state.changed) state.changed();
}

// Before a change: inside a Transaction, opens the SQLite transaction that holds the changes until it ends (also
// again after SQLite rolled one back on an error). When it cannot be opened, the change is committed alone.
void BeforeChange(Connection& connection) {
    if (State().transactions == 0 || !sqlite3_get_autocommit(connection.db.get())) return;
    if (!Run(connection.begin.get()))
        Log::Error(std::string("Cannot start a store transaction: ") + sqlite3_errmsg(connection.db.get()));
}

// After a change that took: outside a transaction SQLite has committed it already.
void AfterChange(Connection& connection) {
    if (sqlite3_get_autocommit(connection.db.get())) Committed();
}

// Commits the open SQLite transaction, if there is one. One that cannot be committed is rolled back, so the
// connection is not left inside it; the error is logged.
void CommitOpen() {
    Connection* connection = State().connection.get();
    if (!connection || sqlite3_get_autocommit(connection->db.get())) return;
    if (Run(connection->commit.get())) {
        Committed();
        return;
    }
    Log::Error(std::string("Cannot commit the latest changes to the store: ") + sqlite3_errmsg(connection->db.get()));
    if (!sqlite3_get_autocommit(connection->db.get())) Execute(connection->db.get(), "ROLLBACK");
}

// Runs the set statement for one key with the value already bound as ?3, telling no observer.
void StepSet(Connection& connection, std::string_view key, const char* type) {
    BeforeChange(connection);
    sqlite3_stmt* set = connection.set.get();
    sqlite3_bind_text(set, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(set, 2, type, -1, SQLITE_STATIC);
    const bool done = sqlite3_step(set) == SQLITE_DONE;
    if (!done) Log::Error("Cannot store \"" + std::string(key) + "\": " + sqlite3_errmsg(connection.db.get()));
    sqlite3_reset(set);
    sqlite3_clear_bindings(set);
    if (done) AfterChange(connection);
}

// The game's set: the observer and the watcher hear of it, then it runs; `value` is only for the observer.
void RunSet(Connection& connection, std::string_view key, const char* type, const nlohmann::json& value) {
    const Store::Observer& observer = State().observer;
    if (observer.set) observer.set(key, value);
    if (State().watcher.changed) State().watcher.changed(key);
    StepSet(connection, key, type);
}

// A row's value column as another tool may have left it: any SQLite value, whatever the type column says.
struct Cell {
    int kind = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0;
    std::string text;
};

Cell ReadCell(sqlite3_stmt* row, int column) {
    Cell cell;
    cell.kind = sqlite3_column_type(row, column);
    if (cell.kind == SQLITE_INTEGER) cell.integer = sqlite3_column_int64(row, column);
    if (cell.kind == SQLITE_FLOAT) cell.real = sqlite3_column_double(row, column);
    if (cell.kind == SQLITE_TEXT) cell.text = Text(row, column);
    return cell;
}

nlohmann::json RowOf(const Cell& cell) {
    switch (cell.kind) {
        case SQLITE_INTEGER:
            return static_cast<std::int64_t>(cell.integer);
        case SQLITE_FLOAT:
            return cell.real;
        case SQLITE_TEXT:
            return cell.text;
        default:
            return nullptr;
    }
}

std::string Describe(const Cell& cell) {
    switch (cell.kind) {
        case SQLITE_INTEGER:
            return std::to_string(cell.integer);
        case SQLITE_FLOAT: {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.17g", cell.real);
            return std::string("the float ") + buffer;
        }
        case SQLITE_TEXT:
            return "the text \"" + OneLine(cell.text.size() > 40 ? cell.text.substr(0, 40) + "..." : cell.text) + "\"";
        case SQLITE_BLOB:
            return "binary data";
        default:
            return "no value";
    }
}

// A number written out in full, as the text of a row may hold it ("42", "-7", "0.25"; no blanks, no hex).
template <typename N>
std::optional<N> ParseWhole(std::string_view text) {
    N value{};
    std::from_chars_result read;
    if constexpr (std::is_floating_point_v<N>)
        read = ParseDouble(text.data(), text.data() + text.size(), value);
    else
        read = std::from_chars(text.data(), text.data() + text.size(), value);
    if (read.ec != std::errc() || read.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// The whole number a cell holds, if it holds one: an integer, an integral float, or the text of either.
std::optional<long double> WholeNumber(const Cell& cell) {
    if (cell.kind == SQLITE_INTEGER) return cell.integer;
    std::optional<double> number;
    if (cell.kind == SQLITE_FLOAT) number = cell.real;
    if (cell.kind == SQLITE_TEXT) {
        if (const auto integer = ParseWhole<long long>(cell.text)) return *integer;
        number = ParseWhole<double>(cell.text);
    }
    if (!number || !std::isfinite(*number) || std::trunc(*number) != *number) return std::nullopt;
    return *number;
}

// Reads of a cell as each type. A clean conversion (an int row read as a float, the text "42" or the float 42.0
// read as an int) gives the value; anything else reads as missing, with `problem` saying why. A whole number beyond
// int's range reads clamped, also with a problem, so a balance stored by another tool never turns negative.
std::optional<int> AsInt(const Cell& cell, std::string& problem) {
    const std::optional<long double> whole = WholeNumber(cell);
    if (!whole) {
        problem = "holds " + Describe(cell) + ", not an integer; it reads as 0 until it is set again";
        return std::nullopt;
    }
    if (*whole < INT_MIN || *whole > INT_MAX) {
        const int clamped = *whole < 0 ? INT_MIN : INT_MAX;
        problem = "holds " + Describe(cell) + ", beyond an integer's range; it reads as " + std::to_string(clamped);
        return clamped;
    }
    return static_cast<int>(*whole);
}

std::optional<float> AsFloat(const Cell& cell, std::string& problem) {
    std::optional<double> number;
    if (cell.kind == SQLITE_FLOAT) number = cell.real;
    if (cell.kind == SQLITE_INTEGER) number = static_cast<double>(cell.integer);
    if (cell.kind == SQLITE_TEXT) number = ParseWhole<double>(cell.text);
    if (number && FitsFloat(*number)) return static_cast<float>(*number);
    problem = "holds " + Describe(cell) + ", not a float; it reads as 0 until it is set again";
    return std::nullopt;
}

std::optional<std::string> AsString(const Cell& cell, std::string& problem) {
    switch (cell.kind) {
        case SQLITE_TEXT:
            return cell.text;
        case SQLITE_INTEGER:
            return std::to_string(cell.integer);
        case SQLITE_FLOAT:
            // Floats are stored widened from float, so the float's shortest form is the one that was set.
            return FitsFloat(cell.real) ? ShortestText(static_cast<float>(cell.real)) : ShortestText(cell.real);
        default:
            problem = "holds " + Describe(cell) + ", not a text; it reads as empty until it is set again";
            return std::nullopt;
    }
}

// Runs the get statement and reads the value column with `as`. A row of another type than asked for is read as a
// clean conversion of its value when there is one; what cannot be read is reported once per key, and the row is
// left as it is until the game sets the key again.
template <typename T, typename As>
T RunGet(std::string_view key, As as) {
    Connection& connection = Current();
    sqlite3_stmt* get = connection.get.get();
    sqlite3_bind_text(get, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    T value{};
    std::string problem;
    const int rc = sqlite3_step(get);
    if (rc == SQLITE_ROW) {
        const Cell cell = ReadCell(get, 1);
        if (State().watcher.read) State().watcher.read(key, RowOf(cell));
        if (auto read = as(cell, problem)) value = std::move(*read);
    } else if (rc != SQLITE_DONE) {
        Log::Error("Cannot read \"" + OneLine(key) + "\": " + sqlite3_errmsg(connection.db.get()));
    }
    sqlite3_reset(get);
    sqlite3_clear_bindings(get);
    if (!problem.empty() && State().warned.emplace(key).second)
        Log::Warning("The stored \"" + OneLine(key) + "\" " + problem);
    return value;
}

// The shortest decimal that reads back as the same float, so 0.1f dumps as 0.1 rather than 0.10000000149011612.
double ShortestFloat(float value) {
    return std::strtod(ShortestText(value).c_str(), nullptr);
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
        const std::filesystem::path moved = BrokenFile::MoveAside(path, error, {"-wal", "-shm", "-journal"});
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
    CommitOpen();
    State().connection.reset();
    State().warned.clear();
}

const std::filesystem::path& Store::FilePath() {
    const StoreState& state = State();
    return state.connection ? state.connection->path : state.noPath;
}

void Store::SetInt(std::string_view key, int value) {
    Connection& connection = Current();
    sqlite3_bind_int(connection.set.get(), 3, value);
    RunSet(connection, key, "int", State().observer.set ? nlohmann::json(value) : nlohmann::json());
}

int Store::GetInt(std::string_view key) {
    return RunGet<int>(key, AsInt);
}

void Store::SetFloat(std::string_view key, float value) {
    Connection& connection = Current();
    sqlite3_bind_double(connection.set.get(), 3, value);
    RunSet(connection, key, "float", State().observer.set ? nlohmann::json(ShortestFloat(value)) : nlohmann::json());
}

float Store::GetFloat(std::string_view key) {
    return RunGet<float>(key, AsFloat);
}

void Store::SetString(std::string_view key, std::string_view value) {
    Connection& connection = Current();
    sqlite3_bind_text(connection.set.get(), 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    RunSet(connection, key, "text", State().observer.set ? nlohmann::json(value) : nlohmann::json());
}

std::string Store::GetString(std::string_view key) {
    return RunGet<std::string>(key, AsString);
}

void Store::DeleteAll() {
    Connection& connection = Current();
    if (State().watcher.cleared) State().watcher.cleared();
    BeforeChange(connection);
    if (Run(connection.deleteAll.get()))
        AfterChange(connection);
    else
        Log::Error(std::string("Cannot delete the stored values: ") + sqlite3_errmsg(connection.db.get()));
}

void Store::SetChangeListener(std::function<void()> listener) {
    State().changed = std::move(listener);
}

void Store::Observe(Observer observer) {
    State().observer = std::move(observer);
}

void Store::Watch(Watcher watcher) {
    State().watcher = std::move(watcher);
}

void Store::PutRow(std::string_view key, const nlohmann::json& row) {
    Connection& connection = Current();
    sqlite3_stmt* set = connection.set.get();
    const char* type = "text";
    if (row.is_number_integer()) {
        type = "int";
        sqlite3_bind_int64(set, 3, row.get<std::int64_t>());
    } else if (row.is_number_float()) {
        type = "float";
        sqlite3_bind_double(set, 3, row.get<double>());
    } else if (row.is_string()) {
        const std::string& text = row.get_ref<const std::string&>();
        sqlite3_bind_text(set, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_null(set, 3);
    }
    StepSet(connection, key, type);
}

Store::Transaction::Transaction() {
    ++State().transactions;
}

void Store::Transaction::End() {
    if (!open_) return;
    open_ = false;
    if (--State().transactions == 0) CommitOpen();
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
            entries[key] = sqlite3_column_int64(all.get(), 2);
        } else if (type == "float") {
            entries[key] = ShortestFloat(static_cast<float>(sqlite3_column_double(all.get(), 2)));
        } else {
            entries[key] = Text(all.get(), 2);
        }
    }
    return entries;
}

}  // namespace qb
