#include "RedisStore.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>

namespace lb {

namespace {

const std::string kRank = "{quobble:lb}:rank";
const std::string kIds = "{quobble:lb}:ids";
const std::string kSequence = "{quobble:lb}:sequence";
const std::string kQueue = "{quobble:lb}:verify";
const std::string kGroup = "verifiers";
const std::string kVerified = "{quobble:lb}:verified";
const std::string kSubmission = "{quobble:lb}:submission";
// A blocking read waits at most this long, well inside the connection's command time-out.
constexpr std::chrono::milliseconds kLongestBlock{2000};
constexpr int kAddAttempts = 50;
constexpr int kFindAttempts = 5;

std::string EntryKey(std::int64_t id) {
    return "{quobble:lb}:entry:" + std::to_string(id);
}

std::string VerificationKey(std::int64_t id) {
    return "{quobble:lb}:verification:" + std::to_string(id);
}

std::string RunKey(std::int64_t id) {
    return "{quobble:lb}:run:" + std::to_string(id);
}

// The zero-padded fixed width makes text order equal number order. Sequence 1 gives
// 9223372036854775806 and sequence 2 gives 9223372036854775805, so at equal scores the reverse
// reading meets sequence 1 first.
std::string RankMember(std::int64_t sequence, std::int64_t id) {
    char text[48];
    std::snprintf(text, sizeof text, "%019lld:%lld",
                  static_cast<long long>(std::numeric_limits<std::int64_t>::max() - sequence),
                  static_cast<long long>(id));
    return text;
}

// Undoes RankMember; on false both outputs are left untouched.
bool ParseRankMember(const std::string& member, std::int64_t& sequence, std::int64_t& id) {
    long long inverted = 0, parsed = 0;
    if (std::sscanf(member.c_str(), "%lld:%lld", &inverted, &parsed) != 2) return false;
    sequence = std::numeric_limits<std::int64_t>::max() - inverted;
    id = parsed;
    return true;
}

// Anything but a string reply, nil included, becomes an empty text; the explicit length keeps zero
// bytes inside a name.
std::string Text(const redisReply* reply) {
    return reply && reply->type == REDIS_REPLY_STRING ? std::string(reply->str, reply->len) : std::string();
}

// Hash fields and sorted-set scores both come back as decimal text ("42": scores are whole numbers).
std::int64_t Number(const redisReply* reply) {
    if (!reply) return 0;
    if (reply->type == REDIS_REPLY_INTEGER) return reply->integer;
    return reply->type == REDIS_REPLY_STRING ? std::strtoll(Text(reply).c_str(), nullptr, 10) : 0;
}

}  // namespace

// The exception count taken at the start lets the destructor tell an unwinding that began during
// this lease from one already under way.
RedisStore::Lease::Lease(RedisStore& store) : store_(store), exceptions_(std::uncaught_exceptions()) {
    {
        std::lock_guard lock(store_.mutex_);
        if (!store_.idle_.empty()) {
            connection_ = std::move(store_.idle_.back());
            store_.idle_.pop_back();
        }
    }
    // Connecting happens after the mutex is released, so a slow server does not hold up callers
    // that find an idle connection.
    if (!connection_) connection_ = std::make_unique<RedisConnection>(store_.host_, store_.port_);
}

RedisStore::Lease::~Lease() {
    // Leaving by an exception may leave a WATCH or a half-read pipeline behind: such a connection is not reused.
    if (connection_->broken() || std::uncaught_exceptions() > exceptions_) return;
    std::lock_guard lock(store_.mutex_);
    store_.idle_.push_back(std::move(connection_));
}

namespace {

// A stream entry ([id, [field, value, ...]]) as a job.
std::optional<RecordJob> JobOf(const redisReply* item) {
    if (!item || item->type != REDIS_REPLY_ARRAY || item->elements != 2) return std::nullopt;
    const redisReply* fields = item->element[1];
    if (fields->type != REDIS_REPLY_ARRAY) return std::nullopt;
    RecordJob job;
    job.key = Text(item->element[0]);
    for (std::size_t i = 0; i + 1 < fields->elements; i += 2) {
        const std::string name = Text(fields->element[i]);
        if (name == "id") job.id = Number(fields->element[i + 1]);
        if (name == "score") job.score = Number(fields->element[i + 1]);
        if (name == "submission") job.submission = Number(fields->element[i + 1]);
        if (name == "record") job.record = Text(fields->element[i + 1]);
    }
    return job;
}

Verification::State StateOf(const std::string& text) {
    if (text == "queued") return Verification::State::Pending;
    if (text == "verified") return Verification::State::Verified;
    if (text == "refused") return Verification::State::Refused;
    return Verification::State::None;
}

}  // namespace

RedisStore::RedisStore(std::string host, int port) : host_(std::move(host)), port_(port) {
    Lease lease(*this);
    lease->Run({"PING"});
    // The group reads the stream from its start, so records queued before any worker came are served too.
    try {
        RedisConnection connection(host_, port_);
        connection.Run({"XGROUP", "CREATE", kQueue, kGroup, "0", "MKSTREAM"});
    } catch (const StoreError& e) {
        if (std::string(e.what()).find("BUSYGROUP") == std::string::npos) throw;
    }
}

RedisStore::~RedisStore() = default;

std::optional<Entry> RedisStore::ReadEntry(RedisConnection& connection, std::int64_t id) {
    const auto reply = connection.Run({"HMGET", EntryKey(id), "score", "extra", "name", "sequence"});
    if (reply->type != REDIS_REPLY_ARRAY || reply->elements != 4 || reply->element[0]->type == REDIS_REPLY_NIL)
        return std::nullopt;
    Entry e;
    e.id = id;
    e.score = Number(reply->element[0]);
    e.extra = Number(reply->element[1]);
    e.name = Text(reply->element[2]);
    e.sequence = Number(reply->element[3]);
    e.verified = IsVerified(connection, e);
    return e;
}

bool RedisStore::IsVerified(RedisConnection& connection, const Entry& entry) {
    return connection.Run({"ZSCORE", kVerified, RankMember(entry.sequence, entry.id)})->type != REDIS_REPLY_NIL;
}

AddOutcome RedisStore::Add(const Submission& s) {
    Lease lease(*this);
    const std::string key = EntryKey(s.id);
    for (int attempt = 0; attempt < kAddAttempts; ++attempt) {
        lease->Run({"WATCH", key});
        const auto stored = ReadEntry(*lease, s.id);
        const AddOutcome outcome = DecideAdd(stored, s);
        std::vector<RedisConnection::Command> transaction{{"MULTI"}};
        if (outcome == AddOutcome::Created || outcome == AddOutcome::Raised) {
            // A sequence number burnt by a retry only leaves a gap; the order stays the same.
            const std::int64_t sequence = lease->Run({"INCR", kSequence})->integer;
            if (stored) {
                transaction.push_back({"ZREM", kRank, RankMember(stored->sequence, s.id)});
                // The verified score was the old one; the new best waits for its own record.
                transaction.push_back({"ZREM", kVerified, RankMember(stored->sequence, s.id)});
            }
            transaction.push_back({"ZADD", kRank, std::to_string(s.score), RankMember(sequence, s.id)});
            transaction.push_back({"HSET", key, "score", std::to_string(s.score), "extra", std::to_string(s.extra),
                                   "name", s.name, "sequence", std::to_string(sequence)});
            transaction.push_back({"ZADD", kIds, std::to_string(s.id), std::to_string(s.id)});
        } else if (outcome == AddOutcome::Renamed) {
            transaction.push_back({"HSET", key, "name", s.name});
        } else {
            lease->Run({"UNWATCH"});
            return outcome;
        }
        transaction.push_back({"EXEC"});
        const auto replies = lease->Pipeline(transaction);
        // EXEC answers nil when the watched entry changed since it was read: decide again on the new state.
        if (replies.back()->type == REDIS_REPLY_ARRAY) return outcome;
    }
    throw StoreError("Redis: too many concurrent adds for id " + std::to_string(s.id));
}

std::vector<Entry> RedisStore::Range(std::int64_t first, std::int64_t count) {
    return RankedRange(false, first, count);
}

std::vector<Entry> RedisStore::VerifiedRange(std::int64_t first, std::int64_t count) {
    return RankedRange(true, first, count);
}

// Places first.. of the whole board or of its verified entries, each with its name and what the other ranking tells
// of it: whether a board entry is verified, or a verified entry's place on the whole board.
std::vector<Entry> RedisStore::RankedRange(bool verifiedOnly, std::int64_t first, std::int64_t count) {
    std::vector<Entry> entries;
    if (count <= 0 || first < 0) return entries;
    Lease lease(*this);
    const std::string& ranking = verifiedOnly ? kVerified : kRank;
    const auto ranked =
        lease->Run({"ZREVRANGE", ranking, std::to_string(first), std::to_string(first + count - 1), "WITHSCORES"});
    if (ranked->type != REDIS_REPLY_ARRAY) throw StoreError("Redis: unexpected reply to ZREVRANGE");
    std::vector<RedisConnection::Command> reads;
    for (std::size_t i = 0; i + 1 < ranked->elements; i += 2) {
        Entry e;
        const std::string member = Text(ranked->element[i]);
        if (!ParseRankMember(member, e.sequence, e.id)) continue;
        e.score = Number(ranked->element[i + 1]);
        e.place = first + static_cast<std::int64_t>(entries.size());
        e.verified = verifiedOnly;
        reads.push_back({"HMGET", EntryKey(e.id), "extra", "name"});
        if (verifiedOnly)
            reads.push_back({"ZREVRANK", kRank, member});
        else
            reads.push_back({"ZSCORE", kVerified, member});
        entries.push_back(std::move(e));
    }
    const auto details = lease->Pipeline(reads);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const redisReply* other = details[2 * i + 1].get();
        if (verifiedOnly)
            entries[i].place = Number(other);
        else
            entries[i].verified = other->type != REDIS_REPLY_NIL;
        const redisReply* fields = details[2 * i].get();
        if (fields->type != REDIS_REPLY_ARRAY || fields->elements != 2) continue;
        entries[i].extra = Number(fields->element[0]);
        entries[i].name = Text(fields->element[1]);
    }
    return entries;
}

RecordOutcome RedisStore::QueueRecord(std::int64_t id, std::int64_t score, const std::string& record) {
    Lease lease(*this);
    for (int attempt = 0; attempt < kAddAttempts; ++attempt) {
        lease->Run({"WATCH", EntryKey(id)});
        const auto entry = ReadEntry(*lease, id);
        const RecordOutcome outcome = !entry                  ? RecordOutcome::UnknownEntry
                                      : entry->score != score ? RecordOutcome::NotTheScore
                                      : entry->verified       ? RecordOutcome::AlreadyVerified
                                                              : RecordOutcome::Queued;
        if (outcome != RecordOutcome::Queued) {
            lease->Run({"UNWATCH"});
            return outcome;
        }
        const std::string submission = std::to_string(lease->Run({"INCR", kSubmission})->integer);
        const auto replies = lease->Pipeline({{"MULTI"},
                                              {"HSET", VerificationKey(id), "score", std::to_string(score), "state",
                                               "queued", "reason", "", "submission", submission},
                                              {"XADD", kQueue, "*", "id", std::to_string(id), "score",
                                               std::to_string(score), "submission", submission, "record", record},
                                              {"EXEC"}});
        if (replies.back()->type == REDIS_REPLY_ARRAY) return outcome;
    }
    throw StoreError("Redis: entry " + std::to_string(id) + " kept changing while its record was queued");
}

std::optional<RecordJob> RedisStore::TakeRecord(const std::string& worker, std::chrono::milliseconds wait,
                                                std::chrono::milliseconds reclaimAfter) {
    Lease lease(*this);
    // First what a worker that died left taken too long, then what is new.
    const auto claimed =
        lease->Run({"XAUTOCLAIM", kQueue, kGroup, worker, std::to_string(reclaimAfter.count()), "0-0", "COUNT", "1"});
    if (claimed->type == REDIS_REPLY_ARRAY && claimed->elements >= 2 &&
        claimed->element[1]->type == REDIS_REPLY_ARRAY && claimed->element[1]->elements > 0)
        if (auto job = JobOf(claimed->element[1]->element[0])) return job;
    const auto block = std::clamp(wait, std::chrono::milliseconds(1), kLongestBlock);
    const auto read = lease->Run({"XREADGROUP", "GROUP", kGroup, worker, "COUNT", "1", "BLOCK",
                                  std::to_string(block.count()), "STREAMS", kQueue, ">"});
    // [[stream, [[id, fields]]]], or nil when nothing came in time.
    if (read->type != REDIS_REPLY_ARRAY || read->elements == 0) return std::nullopt;
    const redisReply* stream = read->element[0];
    if (stream->type != REDIS_REPLY_ARRAY || stream->elements != 2 || stream->element[1]->type != REDIS_REPLY_ARRAY ||
        stream->element[1]->elements == 0)
        return std::nullopt;
    return JobOf(stream->element[1]->element[0]);
}

void RedisStore::FinishRecord(const RecordJob& job, const std::string& reason) {
    Lease lease(*this);
    const std::string verification = VerificationKey(job.id);
    for (int attempt = 0; attempt < kAddAttempts; ++attempt) {
        lease->Run({"WATCH", verification, EntryKey(job.id)});
        const bool current = Number(lease->Run({"HGET", verification, "submission"}).get()) == job.submission;
        const auto entry = ReadEntry(*lease, job.id);
        std::vector<RedisConnection::Command> transaction{{"MULTI"}};
        if (current && reason.empty()) {
            transaction.push_back({"HSET", verification, "state", "verified", "reason", ""});
            // Raised since it was queued: the record no longer speaks for the entry's score.
            if (entry && entry->score == job.score) {
                transaction.push_back({"SET", RunKey(job.id), job.record});
                transaction.push_back(
                    {"ZADD", kVerified, std::to_string(entry->score), RankMember(entry->sequence, job.id)});
            }
        } else if (current) {
            transaction.push_back({"HSET", verification, "state", "refused", "reason", reason});
        }
        transaction.push_back({"XACK", kQueue, kGroup, job.key});
        transaction.push_back({"XDEL", kQueue, job.key});
        transaction.push_back({"EXEC"});
        if (lease->Pipeline(transaction).back()->type == REDIS_REPLY_ARRAY) return;
    }
    throw StoreError("Redis: entry " + std::to_string(job.id) + " kept changing while its record was finished");
}

Verification RedisStore::VerificationOf(std::int64_t id) {
    Lease lease(*this);
    const auto reply = lease->Run({"HMGET", VerificationKey(id), "score", "state", "reason"});
    Verification v;
    if (reply->type != REDIS_REPLY_ARRAY || reply->elements != 3) return v;
    v.score = Number(reply->element[0]);
    v.state = StateOf(Text(reply->element[1]));
    v.reason = Text(reply->element[2]);
    return v;
}

std::optional<std::string> RedisStore::VerifiedRun(std::int64_t id) {
    Lease lease(*this);
    const auto entry = ReadEntry(*lease, id);
    if (!entry || !entry->verified) return std::nullopt;
    const auto run = lease->Run({"GET", RunKey(id)});
    if (run->type != REDIS_REPLY_STRING) return std::nullopt;
    return Text(run.get());
}

std::optional<Entry> RedisStore::Find(std::int64_t id) {
    Lease lease(*this);
    for (int attempt = 0; attempt < kFindAttempts; ++attempt) {
        auto entry = ReadEntry(*lease, id);
        if (!entry) return entry;
        // ZREVRANK needs the exact member, which can be built only from the sequence in the hash;
        // the rank it gives counts from 0.
        const auto rank = lease->Run({"ZREVRANK", kRank, RankMember(entry->sequence, id)});
        // Nil: the entry was raised between the two reads, so its member moved; read it again.
        if (rank->type != REDIS_REPLY_INTEGER) continue;
        entry->place = rank->integer;
        return entry;
    }
    throw StoreError("Redis: entry " + std::to_string(id) + " kept changing while read");
}

std::optional<std::int64_t> RedisStore::NextId() {
    Lease lease(*this);
    const auto largest = lease->Run({"ZREVRANGE", kIds, "0", "0", "WITHSCORES"});
    if (largest->type != REDIS_REPLY_ARRAY || largest->elements < 2) return 1;
    if (const std::int64_t next = Number(largest->element[1]) + 1; next <= kMaxNumber) return next;

    // The smallest free id from 1: the smallest k with fewer than k stored ids in 1..k. That count falls short of k
    // from the first gap on, so a binary search over ZCOUNT finds it in some 31 round trips.
    const auto stored = [&](std::int64_t k) { return lease->Run({"ZCOUNT", kIds, "1", std::to_string(k)})->integer; };
    if (stored(kMaxNumber) >= kMaxNumber) return std::nullopt;
    std::int64_t low = 1, high = kMaxNumber;
    while (low < high) {
        const std::int64_t middle = low + (high - low) / 2;
        if (stored(middle) < middle)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

}  // namespace lb
