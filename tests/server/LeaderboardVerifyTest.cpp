// Verified scores: the record request, the queue on each backend, the limited replay and the top page's marks. The
// game is played by a stand-in script here (its "record" is "QBR1 <score> [what]"), so the limits and the queue are
// seen without the game's timing; tests/services plays the real game against the real service.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LeaderboardHarness.h"
#include "RawSocket.h"
#include "Subprocess.h"
#include "Verifier.h"
#include "VerifierPool.h"

namespace lb::testing {
namespace {

// Answers `--replay FILE --headless ...` as the game does: one JSON line on success, a "quobble: FILE: reason" line
// and a non-zero exit otherwise. What it does is the record's second word.
constexpr const char* kFakeGame = R"sh(#!/bin/sh
[ "$1" = "--replay" ] || { echo "quobble: usage" >&2; exit 2; }
read -r magic score what < "$2"
[ "$magic" = "QBR1" ] || { echo "quobble: $2: not a run's record" >&2; exit 1; }
case "$what" in
  spin) while :; do :; done ;;
  sleep) exec sleep 30 ;;
  write) exec head -c 8388608 /dev/zero > big ;;
  hog) awk 'BEGIN { s = "x"; while (1) s = s s }' 2> said; head -n 1 said >&2; exit 1 ;;
  slow) sleep 0.02 ;;
  interfaces) score=$(tail -n +3 /proc/net/dev | wc -l) ;;
  proxies) score=$(env | grep -ci proxy) ;;
  outside) [ "$(pwd)" = "$TMPDIR" ] && [ "$HOME" = "$TMPDIR" ] && score=1 ;;
  unsound) echo '{"replay":"ended","score":'"$score"',"sound":false,"unsound":"its frames are not the game'"'"'s"}'; exit 0 ;;
  diverged) echo '{"replay":"diverged","score":0,"sound":true}'
            echo "quobble: $2: the replay went another way: the touch went down on Pause, not Jump" >&2; exit 3 ;;
esac
echo '{"replay":"ended","score":'"$score"',"coins":0,"sound":true}'
echo '{"state":"end"}'
)sh";

class FakeGame {
public:
    FakeGame() {
        {
            std::ofstream out(path_);
            out << kFakeGame;
        }
        chmod(path_.c_str(), 0755);
    }
    const std::string& path() const { return path_; }

private:
    TempDir dir_;
    std::string path_ = dir_.File("quobble");
};

Verifier::Limits QuickLimits() {
    Verifier::Limits limits;
    limits.cpu = std::chrono::seconds(1);
    limits.wall = std::chrono::milliseconds(2000);
    limits.fileBytes = 1 << 20;
    limits.memoryBytes = std::uint64_t{512} << 20;
    return limits;
}

// Polls what another thread works on, for at most `limit`.
bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::string StateLine(Board& board, long long id) {
    return board.Read("verification/" + std::to_string(id)).body;
}

class VerifyTest : public BackendTest {
protected:
    std::unique_ptr<VerifierPool> Workers(Board& board, const std::string& name, int workers = 2) {
        VerifierPool::Options options;
        options.workers = workers;
        options.name = name;
        options.reclaimAfter = std::chrono::milliseconds(300);
        return std::make_unique<VerifierPool>(board.store(), verifier_, options, [this](const std::string& line) {
            std::lock_guard lock(logMutex_);
            log_ += line + "\n";
        });
    }
    std::string PoolLog() {
        std::lock_guard lock(logMutex_);
        return log_;
    }

    FakeGame game_;
    Verifier verifier_{game_.path(), QuickLimits()};
    std::mutex logMutex_;
    std::string log_;
};

TEST_P(VerifyTest, RecordsAreTakenOnlyForAnEntrysOwnScoreAndRefusedWithTheirReason) {
    ASSERT_EQ(board_->Add(1, 100, "Ann").status, 200);
    const std::string record = "QBR1 100\n";
    struct Case {
        std::string target, body;
        int status;
        std::string reply;
    };
    const std::string verify = "/lb/" + kPrivate + "/verify/";
    const Case cases[] = {
        {verify + "2/100", record, 404, "unknown entry\n"},
        {verify + "1/99", record, 409, "not the entry's score\n"},
        {verify + "1/100", "", 400, "malformed: not a run's record\n"},
        {verify + "1/100", "PK\x03\x04 a zip", 400, "malformed: not a run's record\n"},
        {verify + "x/100", record, 400, "bad id\n"},
        {verify + "1", record, 400, "expected verify/<id>/<score> with the record as the body\n"},
        {"/lb/" + kPublic + "/verify/1/100", record, 403, "wrong code\n"},
        // Only the record request takes a body; the protocol's paths stay GET-only.
        {"/lb/" + kPrivate + "/add/1/500/0/Ann", "", 405, "only GET and HEAD\n"},
    };
    for (const Case& c : cases) {
        const Response r = board_->Post(c.target, c.body);
        EXPECT_EQ(r.status, c.status) << c.target;
        EXPECT_EQ(r.body, c.reply) << c.target;
    }
    // Oversized: refused at its head, before its bytes are read.
    RawSocket socket(board_->port());
    socket.Send("POST " + verify + "1/100 HTTP/1.1\r\nHost: lb\r\nContent-Length: " +
                std::to_string(LeaderboardService::kMaxRecordBytes + 1) + "\r\n\r\nQBR1");
    RawSocket::Received got = socket.ReadUntilClosed(std::chrono::seconds(10));
    EXPECT_EQ(TakeReply(got.bytes).status, 413);
    EXPECT_EQ(board_->Read("verification/1").status, 404);  // nothing was queued
    EXPECT_EQ(board_->Get("/lb/" + kPrivate + "/verify/1/100").status, 404);

    // A record as large as the game makes is taken.
    const Response queued = board_->SendRecord(1, 100, "QBR1 100\n" + std::string(3 << 20, ' '));
    EXPECT_EQ(queued.status, 202);
    EXPECT_EQ(queued.body, "queued\n");
    EXPECT_EQ(StateLine(*board_, 1), "queued|100|\n");
    EXPECT_EQ(board_->Top(), "1|100|0|Ann|1|0\n");  // the top list's lines are as they were
}

TEST_P(VerifyTest, OnlyARecordThatReplaysToTheSubmittedScoreVerifiesIt) {
    const auto workers = Workers(*board_, "here");
    struct Case {
        long long id, score;
        std::string record, state;
    };
    const Case cases[] = {
        {1, 300, "QBR1 300", "verified|300|\n"},
        {2, 200, "QBR1 150", "refused|200|the run replays to 150 points, not the 200 submitted\n"},
        {3, 100, "QBR1", "refused|100|the replay printed no result\n"},
        {4, 90, "QBR1 90 diverged", "refused|90|the replay went another way: the touch went down on Pause, not Jump\n"},
        {5, 80, "QBR1 80 unsound", "refused|80|not a run of the game as it ships: its frames are not the game's\n"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(board_->Add(c.id, c.score, "P" + std::to_string(c.id)).status, 200);
        ASSERT_EQ(board_->SendRecord(c.id, c.score, c.record + "\n").status, 202) << c.record;
    }
    for (const Case& c : cases)
        EXPECT_TRUE(Eventually([&] { return StateLine(*board_, c.id) == c.state; }))
            << c.record << ": " << StateLine(*board_, c.id);

    // Verified: marked in the store, its record served; the others are not.
    EXPECT_TRUE(board_->store().Find(1)->verified);
    EXPECT_FALSE(board_->store().Find(2)->verified);
    EXPECT_EQ(board_->Get("/lb/runs/1").body, "QBR1 300\n");
    EXPECT_EQ(board_->Get("/lb/runs/2").status, 404);
    EXPECT_EQ(board_->SendRecord(1, 300, "QBR1 300\n").body, "already verified\n");

    // A raise leaves the entry unverified until its new record is.
    ASSERT_EQ(board_->Add(1, 400, "P1").status, 200);
    EXPECT_FALSE(board_->store().Find(1)->verified);
    EXPECT_EQ(board_->Get("/lb/runs/1").status, 404);
    ASSERT_EQ(board_->SendRecord(1, 400, "QBR1 400\n").status, 202);
    EXPECT_TRUE(Eventually([&] { return StateLine(*board_, 1) == "verified|400|\n"; }));
    EXPECT_NE(PoolLog().find("record of entry 2 at 200 points: refused: the run replays to 150"), std::string::npos);
}

TEST_P(VerifyTest, TopPageShowsVerifiedEntriesByDefaultWithMarksAndWatchLinks) {
    Board board(GetParam() == Backend::Redis
                    ? std::unique_ptr<LeaderboardStore>(std::make_unique<RedisStore>("127.0.0.1", redis_->port()))
                    : std::make_unique<SqliteStore>(dir_.File("page.sqlite3")),
                {}, "../");
    for (int id = 1; id <= 14; ++id)
        ASSERT_EQ(board.Add(id, 1000 - id, "D" + std::to_string(id)).status, 200);
    // No verified entry yet: every entry, and no filter.
    std::string page = board.Get("/lb/").body;
    EXPECT_NE(page.find(">D1<"), std::string::npos);
    EXPECT_EQ(page.find("class=\"filter\""), std::string::npos);

    const auto workers = Workers(board, "page");
    for (int id : {3, 12})
        ASSERT_EQ(board.SendRecord(id, 1000 - id, "QBR1 " + std::to_string(1000 - id) + "\n").status, 202);
    ASSERT_TRUE(Eventually([&] { return board.store().VerifiedRange(0, 5).size() == 2; }));

    page = board.Get("/lb/").body;
    EXPECT_NE(page.find("Verified top drivers"), std::string::npos);
    // Places stay the board's: D3 is third, D12 twelfth.
    EXPECT_NE(page.find("<li class=\"p3\"><span class=\"place\">3</span><span class=\"name\">D3</span><span "
                        "class=\"verified\""),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<span class=\"place\">12</span><span class=\"name\">D12</span>"), std::string::npos);
    EXPECT_NE(page.find("<a class=\"watch\" href=\"../?replay=%2Flb%2Fruns%2F12\">watch</a>"), std::string::npos);
    EXPECT_EQ(page.find(">D1<"), std::string::npos);
    EXPECT_NE(page.find("<a class=\"all\" href=\"?all=1\">"), std::string::npos);

    // All of them, a page at a time, the marks kept and the filter carried to the next page.
    page = board.Get("/lb/?all=1").body;
    EXPECT_NE(page.find(">D1<"), std::string::npos);
    EXPECT_NE(page.find("<span class=\"name\">D3</span><span class=\"verified\""), std::string::npos);
    EXPECT_EQ(page.find("<span class=\"name\">D2</span><span class=\"verified\""), std::string::npos);
    EXPECT_NE(page.find("href=\"?all=1&amp;page=2\""), std::string::npos);
    EXPECT_NE(page.find("<a class=\"only-verified\" href=\"./\">"), std::string::npos);
    page = board.Get("/lb/?all=1&page=2").body;
    EXPECT_NE(page.find("../?replay=%2Flb%2Fruns%2F12"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Backends, VerifyTest, ::testing::Values(Backend::Sqlite, Backend::Redis), BackendName);

// Records arriving at once are held to the server's room for upload bodies; an upload past it is answered 503 at its
// head, and the room an upload took comes back when it is done.
TEST(VerifyUploads, RecordsArrivingAtOnceAreHeldToTheRoomForThem) {
    TempDir dir;
    constexpr std::size_t kRecord = 1 << 20;
    LeaderboardServer::Options options;
    options.limits.uploadRoomBytes = 2 * kRecord;
    Board board(std::make_unique<SqliteStore>(dir.File("board.sqlite3")), options);
    ASSERT_EQ(board.Add(1, 10, "Ann").status, 200);
    const std::string head = "POST /lb/" + kPrivate +
                             "/verify/1/10 HTTP/1.1\r\nHost: lb\r\nContent-Length: " + std::to_string(kRecord) +
                             "\r\n\r\nQBR1";
    std::vector<std::unique_ptr<RawSocket>> uploads;
    for (int i = 0; i < 3; ++i) {
        uploads.push_back(std::make_unique<RawSocket>(board.port()));
        ASSERT_TRUE(uploads.back()->Send(head));
    }
    // Whichever came third finds no room and is answered at once; the other two wait for their bodies.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int refused = -1;
    while (refused < 0 && std::chrono::steady_clock::now() < end)
        for (int i = 0; i < 3 && refused < 0; ++i)
            if (uploads[i]->WaitReadable(std::chrono::steady_clock::now() + std::chrono::milliseconds(5))) refused = i;
    ASSERT_GE(refused, 0);
    RawSocket::Received got = uploads[refused]->ReadUntilClosed(std::chrono::seconds(10));
    const RawReply reply = TakeReply(got.bytes);
    EXPECT_EQ(reply.status, 503);
    EXPECT_EQ(reply.body, "busy: too many uploads at once, try again later\n");

    uploads.erase(uploads.begin() + refused);
    ASSERT_TRUE(uploads[0]->Send(std::string(kRecord - 4, ' ')));
    EXPECT_NE(uploads[0]->ReadUntil("queued\n", std::chrono::seconds(10)).find(" 202 "), std::string::npos);
    // Its room is free again: another record as large is taken beside the one still arriving.
    EXPECT_EQ(board.SendRecord(1, 10, "QBR1" + std::string(kRecord - 4, ' ')).status, 202);
}

// The replay's process is held to its limits, works in its own folder with no proxies, and has no network.
TEST(Verifier, AReplayIsHeldToItsLimitsAndKeptToItsOwnFolder) {
    FakeGame game;
    setenv("https_proxy", "http://proxy.invalid:3128", 1);
    const Verifier verifier(game.path(), QuickLimits());
    unsetenv("https_proxy");
    struct Case {
        std::string record;
        std::int64_t score;
        std::string reason;
    };
    std::vector<Case> cases = {
        {"QBR1 7", 7, ""},
        {"QBR1 0 spin", 0, "stopped by the limits: more than 1 s of CPU time"},
        {"QBR1 0 sleep", 0, "stopped by the limits: still replaying after 2 s"},
        {"QBR1 0 write", 0, "stopped by the limits: a file larger than 1048576 bytes"},
        {"QBR1 0 hog", 0, "memory"},  // in the words of the program that ran out
        {"QBR1 0 proxies", 0, ""},
        {"QBR1 0 outside", 1, ""},
    };
    if (verifier.isolatedNetwork()) cases.push_back({"QBR1 0 interfaces", 1, ""});  // only the loopback
    for (const Case& c : cases) {
        const std::string reason = verifier.Check(c.record + "\n", c.score);
        if (c.reason.empty())
            EXPECT_EQ(reason, "") << c.record;
        else
            EXPECT_NE(reason.find(c.reason), std::string::npos) << c.record << ": " << reason;
    }
    EXPECT_EQ(Verifier("/nonexistent/quobble", QuickLimits()).Check("QBR1 1\n", 1),
              "the verifier could not run the game at /nonexistent/quobble");
    // Named relative to the service's folder, though the replay starts in its own.
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(game.path()).parent_path());
    const Verifier relative("./quobble", QuickLimits());
    std::filesystem::current_path(here);
    EXPECT_EQ(relative.Check("QBR1 5\n", 5), "");
}

// The service stopped while its workers replayed: the next one over the same file takes those records at once.
TEST(VerifySqlite, RecordsTakenWhenTheServiceStoppedAreTakenAgainByTheNext) {
    TempDir dir;
    {
        SqliteStore store(dir.File("board.sqlite3"));
        store.Add(Submission{1, 10, 0, "Ann"});
        ASSERT_EQ(store.QueueRecord(1, 10, "QBR1 10\n"), RecordOutcome::Queued);
        ASSERT_TRUE(store.TakeRecord("gone-1", std::chrono::milliseconds(0), std::chrono::hours(1)));
        EXPECT_FALSE(store.TakeRecord("gone-2", std::chrono::milliseconds(0), std::chrono::hours(1)));
    }
    SqliteStore store(dir.File("board.sqlite3"));
    const auto job = store.TakeRecord("next-1", std::chrono::milliseconds(0), std::chrono::hours(1));
    ASSERT_TRUE(job);
    EXPECT_EQ(job->record, "QBR1 10\n");
    store.FinishRecord(*job, "");
    EXPECT_TRUE(store.Find(1)->verified);
}

// A service stopping while it replays stops within two seconds all the same; the record it was replaying has no
// verdict and stays queued for the next start.
TEST(VerifyBinary, StopsWithinTwoSecondsOfSigtermMidReplayAndLeavesTheRecordQueued) {
    FakeGame game;
    TempDir dir;
    const std::vector<std::string> args = {
        QUOBBLE_LEADERBOARD_BINARY, "--port", "0", "--db", dir.File("board.sqlite3"), "--public-code", kPublic,
        "--private-code",           kPrivate};
    auto withVerifier = args;
    withVerifier.insert(withVerifier.end(), {"--verifier", game.path()});
    Subprocess service(withVerifier, dir.File("out"), dir.File("err"));
    const std::string first = service.FirstLine(std::chrono::seconds(10));
    ASSERT_NE(first.find("listening on http://127.0.0.1:"), std::string::npos) << service.Err();
    httplib::Client client("127.0.0.1", std::stoi(first.substr(first.rfind(':') + 1)));
    ASSERT_EQ(client.Get(("/lb/" + kPrivate + "/add/1/10/0/Ann").c_str())->status, 200);
    ASSERT_EQ(client.Post(("/lb/" + kPrivate + "/verify/1/10").c_str(), "QBR1 10 sleep\n", "application/octet-stream")
                  ->status,
              202);
    // The replay is under way once the stand-in's sleep runs as the service's child.
    const std::string replaying = "pgrep -x -P " + std::to_string(service.pid()) + " sleep > /dev/null";
    ASSERT_TRUE(Eventually([&] { return std::system(replaying.c_str()) == 0; }));
    const auto signalled = std::chrono::steady_clock::now();
    kill(service.pid(), SIGTERM);
    EXPECT_EQ(service.Wait(std::chrono::seconds(2)), 0) << service.Err();
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(2));

    SqliteStore store(dir.File("board.sqlite3"));
    EXPECT_EQ(store.VerificationOf(1).state, Verification::State::Pending);
}

// Two services over one Redis, each with a worker of its own: they share the stream, and a record a dead worker took
// is claimed again by a live one.
TEST(VerifyRedis, TheStreamIsSharedByTheWorkersOfEveryServiceAndADeadWorkersRecordIsClaimed) {
    if (!RedisProcess::Available()) GTEST_SKIP() << "redis-server is not installed";
    RedisProcess redis;
    ASSERT_NE(redis.port(), 0) << redis.Log();
    FakeGame game;
    const Verifier verifier(game.path(), QuickLimits());
    Board first(std::make_unique<RedisStore>("127.0.0.1", redis.port()));
    Board second(std::make_unique<RedisStore>("127.0.0.1", redis.port()));

    constexpr int kRecords = 24;
    for (int id = 1; id <= kRecords; ++id) {
        ASSERT_EQ(first.Add(id, id * 10, "R" + std::to_string(id)).status, 200);
        Board& via = id % 2 ? first : second;
        ASSERT_EQ(via.SendRecord(id, id * 10, "QBR1 " + std::to_string(id * 10) + " slow\n").status, 202);
    }
    // A worker takes the first record and dies with it.
    RedisStore dead("127.0.0.1", redis.port());
    const auto taken = dead.TakeRecord("dead", std::chrono::milliseconds(100), std::chrono::hours(1));
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->id, 1);

    std::mutex mutex;
    std::string log;
    const auto logTo = [&](const std::string& line) {
        std::lock_guard lock(mutex);
        log += line + "\n";
    };
    VerifierPool::Options options;
    options.workers = 1;
    options.reclaimAfter = std::chrono::milliseconds(500);
    options.name = "a";
    VerifierPool a(first.store(), verifier, options, logTo);
    options.name = "b";
    VerifierPool b(second.store(), verifier, options, logTo);
    EXPECT_TRUE(Eventually([&] { return second.store().VerifiedRange(0, 100).size() == kRecords; }))
        << second.store().VerifiedRange(0, 100).size();
    std::lock_guard lock(mutex);
    EXPECT_NE(log.find("(by a-1)"), std::string::npos) << log;
    EXPECT_NE(log.find("(by b-1)"), std::string::npos) << log;
    EXPECT_NE(log.find("record of entry 1 at 10 points: verified"), std::string::npos) << log;
}

}  // namespace
}  // namespace lb::testing
