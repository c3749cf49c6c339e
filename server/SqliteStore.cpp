#include "SqliteStore.h"

#include <sqlite3.h>

namespace lb {

namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS entries (
    id INTEGER PRIMARY KEY,
    score INTEGER NOT NULL,
    extra INTEGER NOT NULL,
    name TEXT NOT NULL,
    sequence INTEGER NOT NULL UNIQUE
);
CREATE INDEX IF NOT EXISTS entries_by_rank ON entries (score DESC, sequence);
)sql";

// Resets a statement after use whatever way the scope is left.
class Use {
public:
    explicit Use(sqlite3_stmt* statement) : statement_(statement) {}
    ~Use() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

private:
    sqlite3_stmt* statement_;
};

Entry ReadEntry(sqlite3_stmt* row) {
    Entry e;
    e.id = sqlite3_column_int64(row, 0);
    e.score = sqlite3_column_int64(row, 1);
    e.extra = sqlite3_column_int64(row, 2);
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(row, 3));
    e.name.assign(name ? name : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 3)));
    e.sequence = sqlite3_column_int64(row, 4);
    return e;
}

}  // namespace

void SqliteStore::Close::operator()(sqlite3* db) const {
    sqlite3_close(db);
}
void SqliteStore::Finalize::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

SqliteStore::SqliteStore(const std::string& path) {
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(db);
    if (opened != SQLITE_OK) throw StoreError("cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "no memory"));
    try {
        sqlite3_busy_timeout(db_.get(), 5000);
        // WAL with NORMAL sync: a crash of the service loses nothing; a power cut may lose the last moment's adds.
        Execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
        Execute(kSchema);
        find_ = Prepare("SELECT id, score, extra, name, sequence FROM entries WHERE id = ?1");
        place_ = Prepare("SELECT COUNT(*) FROM entries WHERE score > ?1 OR (score = ?1 AND sequence < ?2)");
        top_ = Prepare(
            "SELECT id, score, extra, name, sequence FROM entries ORDER BY score DESC, sequence LIMIT ?1 OFFSET ?2");
        insert_ = Prepare("INSERT INTO entries (id, score, extra, name, sequence) VALUES (?1, ?2, ?3, ?4, ?5)");
        raise_ = Prepare("UPDATE entries SET score = ?2, extra = ?3, name = ?4, sequence = ?5 WHERE id = ?1");
        rename_ = Prepare("UPDATE entries SET name = ?2 WHERE id = ?1");
        nextSequence_ = Prepare("SELECT COALESCE(MAX(sequence), 0) + 1 FROM entries");
        nextId_ = Prepare("SELECT COALESCE(MAX(id), 0) + 1 FROM entries");
        // The smallest free id from 1: 1 itself, or one above a stored id whose successor is not stored. A scan of
        // the primary key, needed only once the largest id has been handed out.
        firstGap_ = Prepare(
            "SELECT MIN(free) FROM (SELECT 1 AS free WHERE NOT EXISTS (SELECT 1 FROM entries WHERE id = 1) "
            "UNION ALL SELECT e.id + 1 FROM entries e WHERE e.id >= 1 AND e.id < ?1 "
            "AND NOT EXISTS (SELECT 1 FROM entries n WHERE n.id = e.id + 1))");
    } catch (const StoreError& e) {
        throw StoreError("cannot use " + path + " as a leaderboard: " + e.what());
    }
}

SqliteStore::~SqliteStore() = default;

void SqliteStore::Fail(const char* what) {
    throw StoreError(std::string(what) + ": " + sqlite3_errmsg(db_.get()));
}

SqliteStore::Statement SqliteStore::Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_.get(), sql, -1, &statement, nullptr) != SQLITE_OK) Fail("prepare");
    return Statement(statement);
}

void SqliteStore::Execute(const char* sql) {
    if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail("execute");
}

std::optional<Entry> SqliteStore::FindLocked(std::int64_t id) {
    Use use(find_.get());
    sqlite3_bind_int64(find_.get(), 1, id);
    const int step = sqlite3_step(find_.get());
    if (step == SQLITE_DONE) return std::nullopt;
    if (step != SQLITE_ROW) Fail("find");
    return ReadEntry(find_.get());
}

AddOutcome SqliteStore::Add(const Submission& s) {
    std::lock_guard lock(mutex_);
    // IMMEDIATE takes the write lock before the read, so the decision and the write are one step.
    Execute("BEGIN IMMEDIATE");
    try {
        const AddOutcome outcome = DecideAdd(FindLocked(s.id), s);
        const auto run = [&](sqlite3_stmt* statement, const char* what) {
            if (sqlite3_step(statement) != SQLITE_DONE) Fail(what);
        };
        if (outcome == AddOutcome::Created || outcome == AddOutcome::Raised) {
            std::int64_t sequence = 0;
            {
                Use use(nextSequence_.get());
                if (sqlite3_step(nextSequence_.get()) != SQLITE_ROW) Fail("sequence");
                sequence = sqlite3_column_int64(nextSequence_.get(), 0);
            }
            sqlite3_stmt* write = outcome == AddOutcome::Created ? insert_.get() : raise_.get();
            Use use(write);
            sqlite3_bind_int64(write, 1, s.id);
            sqlite3_bind_int64(write, 2, s.score);
            sqlite3_bind_int64(write, 3, s.extra);
            sqlite3_bind_text(write, 4, s.name.data(), static_cast<int>(s.name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(write, 5, sequence);
            run(write, "write");
        } else if (outcome == AddOutcome::Renamed) {
            Use use(rename_.get());
            sqlite3_bind_int64(rename_.get(), 1, s.id);
            sqlite3_bind_text(rename_.get(), 2, s.name.data(), static_cast<int>(s.name.size()), SQLITE_TRANSIENT);
            run(rename_.get(), "rename");
        }
        Execute("COMMIT");
        return outcome;
    } catch (...) {
        sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

std::vector<Entry> SqliteStore::Range(std::int64_t first, std::int64_t count) {
    std::lock_guard lock(mutex_);
    Use use(top_.get());
    sqlite3_bind_int64(top_.get(), 1, count);
    sqlite3_bind_int64(top_.get(), 2, first);
    std::vector<Entry> entries;
    int step;
    while ((step = sqlite3_step(top_.get())) == SQLITE_ROW) {
        entries.push_back(ReadEntry(top_.get()));
        entries.back().place = first + static_cast<std::int64_t>(entries.size()) - 1;
    }
    if (step != SQLITE_DONE) Fail("top");
    return entries;
}

std::optional<Entry> SqliteStore::Find(std::int64_t id) {
    std::lock_guard lock(mutex_);
    auto entry = FindLocked(id);
    if (!entry) return entry;
    Use use(place_.get());
    sqlite3_bind_int64(place_.get(), 1, entry->score);
    sqlite3_bind_int64(place_.get(), 2, entry->sequence);
    if (sqlite3_step(place_.get()) != SQLITE_ROW) Fail("place");
    entry->place = sqlite3_column_int64(place_.get(), 0);
    return entry;
}

std::optional<std::int64_t> SqliteStore::NextId() {
    std::lock_guard lock(mutex_);
    {
        Use use(nextId_.get());
        if (sqlite3_step(nextId_.get()) != SQLITE_ROW) Fail("next id");
        const std::int64_t next = sqlite3_column_int64(nextId_.get(), 0);
        if (next <= kMaxNumber) return next;
    }
    Use use(firstGap_.get());
    sqlite3_bind_int64(firstGap_.get(), 1, kMaxNumber);
    if (sqlite3_step(firstGap_.get()) != SQLITE_ROW) Fail("free id");
    if (sqlite3_column_type(firstGap_.get(), 0) == SQLITE_NULL) return std::nullopt;
    return sqlite3_column_int64(firstGap_.get(), 0);
}

}  // namespace lb
