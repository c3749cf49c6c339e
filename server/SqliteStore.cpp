#include "SqliteStore.h"

#include <sqlite3.h>

#include <chrono>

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
-- The last record sent for an entry and where its verification stands: state 1 queued, 2 verified, 3 refused.
-- A queued one is being replayed while `taken` (ms since the epoch) is set; the record is kept only once verified.
CREATE TABLE IF NOT EXISTS verifications (
    id INTEGER PRIMARY KEY,
    score INTEGER NOT NULL,
    submission INTEGER NOT NULL UNIQUE,
    state INTEGER NOT NULL,
    reason TEXT NOT NULL,
    record BLOB,
    worker TEXT,
    taken INTEGER
);
CREATE INDEX IF NOT EXISTS verifications_queue ON verifications (state, submission);
)sql";

constexpr int kQueued = 1, kVerified = 2, kRefused = 3;

// The entry's columns, and whether its score is the verified one.
constexpr const char* kEntryColumns =
    "e.id, e.score, e.extra, e.name, e.sequence, COALESCE(v.state = 2 AND v.score = e.score, 0) FROM entries e "
    "LEFT JOIN verifications v ON v.id = e.id";

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Resets a statement after use whatever way the scope is left.
class Use {
public:
    explicit Use(sqlite3_stmt* statement) : statement_(statement) {}
    ~Use() {
        // A statement left on a row keeps its read open, and a reset alone does not clear the
        // bindings.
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
    e.verified = sqlite3_column_int64(row, 5) != 0;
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
        // One process owns the file: records its workers had taken when it stopped are nobody's now.
        Execute("UPDATE verifications SET worker = NULL, taken = NULL WHERE state = 1 AND taken IS NOT NULL");
        find_ = Prepare((std::string("SELECT ") + kEntryColumns + " WHERE e.id = ?1").c_str());
        place_ = Prepare("SELECT COUNT(*) FROM entries WHERE score > ?1 OR (score = ?1 AND sequence < ?2)");
        top_ = Prepare(
            (std::string("SELECT ") + kEntryColumns + " ORDER BY e.score DESC, e.sequence LIMIT ?1 OFFSET ?2").c_str());
        verifiedTop_ = Prepare((std::string("SELECT ") + kEntryColumns +
                                " WHERE v.state = 2 AND v.score = e.score ORDER BY e.score DESC, e.sequence LIMIT ?1 "
                                "OFFSET ?2")
                                   .c_str());
        queue_ = Prepare(
            "INSERT INTO verifications (id, score, submission, state, reason, record, worker, taken) VALUES (?1, ?2, "
            "(SELECT COALESCE(MAX(submission), 0) + 1 FROM verifications), 1, '', ?3, NULL, NULL) ON CONFLICT (id) DO "
            "UPDATE SET score = excluded.score, submission = excluded.submission, state = 1, reason = '', "
            "record = excluded.record, worker = NULL, taken = NULL");
        take_ = Prepare(
            "UPDATE verifications SET worker = ?1, taken = ?2 WHERE id = (SELECT id FROM verifications WHERE state = 1 "
            "AND (taken IS NULL OR taken < ?3) ORDER BY submission LIMIT 1) RETURNING id, score, submission, record");
        finish_ = Prepare(
            "UPDATE verifications SET state = ?3, reason = ?4, record = CASE WHEN ?3 = 2 THEN record END, worker = "
            "NULL, taken = NULL WHERE id = ?1 AND submission = ?2");
        verification_ = Prepare("SELECT score, state, reason FROM verifications WHERE id = ?1");
        run_ = Prepare(
            "SELECT v.record FROM verifications v JOIN entries e ON e.id = v.id WHERE v.id = ?1 AND v.state = 2 AND "
            "v.score = e.score");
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
    // The message belongs to the latest call on the connection, so Fail must come right after the
    // failing one.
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

// The caller must already hold mutex_, which is not recursive and so is not taken again here.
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
                // The inner scope resets this query before the write begins.
                Use use(nextSequence_.get());
                if (sqlite3_step(nextSequence_.get()) != SQLITE_ROW) Fail("sequence");
                sequence = sqlite3_column_int64(nextSequence_.get(), 0);
            }
            // Both statements number their parameters alike, so one set of bindings serves either.
            // A raise takes a new sequence too, which puts it behind earlier entries of the same
            // score.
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
        // Called directly and unchecked: Execute could throw here and hide the first error.
        sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

std::vector<Entry> SqliteStore::Rows(sqlite3_stmt* statement, std::int64_t first, std::int64_t count) {
    Use use(statement);
    sqlite3_bind_int64(statement, 1, count);
    sqlite3_bind_int64(statement, 2, first);
    std::vector<Entry> entries;
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        entries.push_back(ReadEntry(statement));
        entries.back().place = first + static_cast<std::int64_t>(entries.size()) - 1;
    }
    if (step != SQLITE_DONE) Fail("top");
    return entries;
}

std::vector<Entry> SqliteStore::Range(std::int64_t first, std::int64_t count) {
    std::lock_guard lock(mutex_);
    return Rows(top_.get(), first, count);
}

void SqliteStore::PlaceLocked(Entry& entry) {
    Use use(place_.get());
    sqlite3_bind_int64(place_.get(), 1, entry.score);
    sqlite3_bind_int64(place_.get(), 2, entry.sequence);
    if (sqlite3_step(place_.get()) != SQLITE_ROW) Fail("place");
    entry.place = sqlite3_column_int64(place_.get(), 0);
}

std::optional<Entry> SqliteStore::Find(std::int64_t id) {
    std::lock_guard lock(mutex_);
    auto entry = FindLocked(id);
    if (entry) PlaceLocked(*entry);
    return entry;
}

RecordOutcome SqliteStore::QueueRecord(std::int64_t id, std::int64_t score, const std::string& record) {
    std::unique_lock lock(mutex_);
    Execute("BEGIN IMMEDIATE");
    try {
        const auto entry = FindLocked(id);
        RecordOutcome outcome = !entry                  ? RecordOutcome::UnknownEntry
                                : entry->score != score ? RecordOutcome::NotTheScore
                                : entry->verified       ? RecordOutcome::AlreadyVerified
                                                        : RecordOutcome::Queued;
        if (outcome == RecordOutcome::Queued) {
            Use use(queue_.get());
            sqlite3_bind_int64(queue_.get(), 1, id);
            sqlite3_bind_int64(queue_.get(), 2, score);
            sqlite3_bind_blob64(queue_.get(), 3, record.data(), record.size(), SQLITE_TRANSIENT);
            if (sqlite3_step(queue_.get()) != SQLITE_DONE) Fail("queue");
        }
        Execute("COMMIT");
        lock.unlock();
        if (outcome == RecordOutcome::Queued) queued_.notify_one();
        return outcome;
    } catch (...) {
        sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

std::optional<RecordJob> SqliteStore::TakeRecord(const std::string& worker, std::chrono::milliseconds wait,
                                                 std::chrono::milliseconds reclaimAfter) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::unique_lock lock(mutex_);
    for (;;) {
        {
            Use use(take_.get());
            const std::int64_t now = NowMs();
            sqlite3_bind_text(take_.get(), 1, worker.data(), static_cast<int>(worker.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(take_.get(), 2, now);
            sqlite3_bind_int64(take_.get(), 3, now - reclaimAfter.count());
            const int step = sqlite3_step(take_.get());
            if (step == SQLITE_ROW) {
                RecordJob job;
                job.id = sqlite3_column_int64(take_.get(), 0);
                job.score = sqlite3_column_int64(take_.get(), 1);
                job.submission = sqlite3_column_int64(take_.get(), 2);
                job.key = std::to_string(job.submission);
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(take_.get(), 3));
                job.record.assign(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(take_.get(), 3)));
                // RETURNING hands the row out before the statement ends: run it to its end so the write is done.
                while (sqlite3_step(take_.get()) == SQLITE_ROW) {
                }
                return job;
            }
            if (step != SQLITE_DONE) Fail("take");
        }
        // Woken by a new record, or at the deadline; a record left by a dead worker is looked for at least once a
        // second.
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return std::nullopt;
        queued_.wait_until(lock, std::min(deadline, now + std::chrono::seconds(1)));
    }
}

void SqliteStore::FinishRecord(const RecordJob& job, const std::string& reason) {
    std::lock_guard lock(mutex_);
    Use use(finish_.get());
    sqlite3_bind_int64(finish_.get(), 1, job.id);
    sqlite3_bind_int64(finish_.get(), 2, job.submission);
    sqlite3_bind_int64(finish_.get(), 3, reason.empty() ? kVerified : kRefused);
    sqlite3_bind_text(finish_.get(), 4, reason.data(), static_cast<int>(reason.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(finish_.get()) != SQLITE_DONE) Fail("finish");
}

Verification SqliteStore::VerificationOf(std::int64_t id) {
    std::lock_guard lock(mutex_);
    Use use(verification_.get());
    sqlite3_bind_int64(verification_.get(), 1, id);
    const int step = sqlite3_step(verification_.get());
    Verification v;
    if (step == SQLITE_DONE) return v;
    if (step != SQLITE_ROW) Fail("verification");
    v.score = sqlite3_column_int64(verification_.get(), 0);
    const int state = sqlite3_column_int(verification_.get(), 1);
    v.state = state == kQueued     ? Verification::State::Pending
              : state == kVerified ? Verification::State::Verified
                                   : Verification::State::Refused;
    const auto* reason = reinterpret_cast<const char*>(sqlite3_column_text(verification_.get(), 2));
    v.reason.assign(reason ? reason : "", static_cast<std::size_t>(sqlite3_column_bytes(verification_.get(), 2)));
    return v;
}

std::optional<std::string> SqliteStore::VerifiedRun(std::int64_t id) {
    std::lock_guard lock(mutex_);
    Use use(run_.get());
    sqlite3_bind_int64(run_.get(), 1, id);
    const int step = sqlite3_step(run_.get());
    if (step == SQLITE_DONE) return std::nullopt;
    if (step != SQLITE_ROW) Fail("run");
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(run_.get(), 0));
    return std::string(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(run_.get(), 0)));
}

std::vector<Entry> SqliteStore::VerifiedRange(std::int64_t first, std::int64_t count) {
    std::lock_guard lock(mutex_);
    auto entries = Rows(verifiedTop_.get(), first, count);
    for (Entry& e : entries)
        PlaceLocked(e);
    return entries;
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
