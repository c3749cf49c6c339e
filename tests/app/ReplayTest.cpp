// Runs on record: the autopilot plays run after run in this process while a Recorder writes each down, and each
// record is replayed by the game's binary in a fresh process, which must reach the same score, coins and state.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Subprocess.h"
#include "TempDir.h"
#include "app/AutoplaySession.h"
#include "app/BuildId.h"
#include "app/CommandLine.h"
#include "record/Recorder.h"
#include "record/RunLog.h"
#include "record/RunRecord.h"
#include "scene/StateDump.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kRuns = 50;
// Far more simulated time than 50 runs take; reaching it means the session got stuck somewhere.
constexpr double kLongestSession = kRuns * 300.0;

struct Recorded {
    std::string bytes;
    json end;  // the state right after the frame the run ended in
};

// What a replay in a fresh process printed: the result line, then the state it ended in.
struct Replayed {
    int exit = -1;
    json result, state;
    std::string err;
};

Replayed ReplayFile(const fs::path& file, const fs::path& dir, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {QUOBBLE_BINARY,        "--headless", "--resources",
                                     QUOBBLE_RESOURCES_DIR, "--replay",   file.string()};
    args.insert(args.end(), more.begin(), more.end());
    lb::testing::Subprocess replay(args, (dir / "out.txt").string(), (dir / "err.txt").string());
    Replayed r;
    r.exit = replay.Wait(std::chrono::seconds(60)).value_or(-1);
    std::istringstream lines(replay.Out());
    std::string line;
    if (std::getline(lines, line)) r.result = json::parse(line, nullptr, false);
    if (std::getline(lines, line)) r.state = json::parse(line, nullptr, false);
    r.err = replay.Err();
    return r;
}

// The silent recorder's history (every song and the latest sounds since its process started) is the process's, not
// the run's: a replay's process is younger than the one that played run 30.
json WithoutAudio(json state) {
    if (state.is_object()) state.erase("audio");
    return state;
}

// The runs the autopilot plays as a returning player in one process: restarts and menu visits, continues and end
// bonuses for videos, adverts, purchases and gifts, so later runs start with all a long session leaves behind.
std::vector<Recorded> PlayRecordedRuns(int count) {
    qb::test::AutoplaySession session("replay", {true, 8, 40, 23}, 17);
    qb::Recorder recorder(quobble::BuildId());
    qb::RunLog::Install(&recorder);
    std::vector<Recorded> runs;
    session.Start();
    while (static_cast<int>(runs.size()) < count && session.simulated < kLongestSession) {
        session.Frame();
        if (recorder.finished() > static_cast<int>(runs.size()))
            runs.push_back({*recorder.lastRecord(), qb::StateDump::Collect()});
    }
    session.Stop();
    qb::RunLog::Uninstall();
    return runs;
}

TEST(Replay, FiftyAutopilotRunsReplayInFreshProcessesToTheSameScoreCoinsAndState) {
    const std::vector<Recorded> runs = PlayRecordedRuns(kRuns);
    ASSERT_EQ(static_cast<int>(runs.size()), kRuns);
    // The records also serve the browser's test, which replays them in the page (tests/web): beside the binary.
    const fs::path kept = fs::path(QUOBBLE_BINARY).parent_path() / "replay-runs";
    fs::remove_all(kept);
    fs::create_directories(kept);
    lb::testing::TempDir dir;
    std::size_t bytes = 0;
    double seconds = 0;
    int submitted = 0;
    for (int i = 0; i < kRuns; ++i) {
        const std::string name = "run-" + std::to_string(i + 1);
        std::ofstream(kept / (name + ".qbr"), std::ios::binary) << runs[i].bytes;
        std::ofstream(kept / (name + ".json")) << runs[i].end.dump() << "\n";
        const Replayed r = ReplayFile(kept / (name + ".qbr"), dir.path());
        ASSERT_EQ(r.exit, 0) << name << ": " << r.err;
        ASSERT_TRUE(r.result.is_object() && r.state.is_object()) << name;
        EXPECT_EQ(r.result["replay"], "ended") << name << ": " << r.result.dump();
        EXPECT_TRUE(r.result["sound"].get<bool>()) << name << ": " << r.result.dump();
        EXPECT_EQ(r.result["score"], runs[i].end["score"]) << name;
        EXPECT_EQ(r.result["coins"], runs[i].end["coins"]) << name;
        EXPECT_EQ(WithoutAudio(r.state), WithoutAudio(runs[i].end)) << name;
        bytes += runs[i].bytes.size();
        seconds += r.result["seconds"].get<double>();
        submitted += r.result["submitted"].get<bool>() ? 1 : 0;
    }
    // New bests come now and then in a long session, not with every run.
    EXPECT_GT(submitted, 0);
    EXPECT_LT(submitted, kRuns);
    std::printf("replay: %d runs, %.0f s of play, %zu bytes of records (%.1f KB a minute), %d new bests\n", kRuns,
                seconds, bytes, static_cast<double>(bytes) / 1024 / (seconds / 60), submitted);
}

std::string Reencoded(const std::string& bytes, const std::function<void(qb::RunRecord&)>& change) {
    std::string error;
    std::optional<qb::RunRecord> record = qb::RunRecord::Decode(bytes, error);
    if (!record) return "";
    change(*record);
    return record->Encode();
}

// Each way a record can fail to prove its score, replayed as the service replays it: the exit code and the one line
// on stderr that says why.
TEST(Replay, RefusesARecordThatDoesNotProveItsScoreWithItsReason) {
    const std::vector<Recorded> runs = PlayRecordedRuns(2);
    ASSERT_EQ(runs.size(), 2u);
    // The second run starts where a session has been for a while, with a menu visit behind it.
    const std::string& bytes = runs[1].bytes;
    const int score = runs[1].end["score"].get<int>();
    ASSERT_GT(score, 0);
    struct Case {
        const char* name;
        std::string record;
        std::vector<std::string> args;
        int exit;
        const char* says;  // on stderr; empty: nothing
    };
    const std::vector<Case> cases = {
        {"as played, its score claimed", bytes, {"--expect-score", std::to_string(score)}, 0, ""},
        {"a changed input",
         Reencoded(bytes,
                   [](qb::RunRecord& r) {
                       // The first touch the player made never came.
                       for (auto e = r.events.begin(); e != r.events.end(); ++e)
                           if (e->kind == qb::RunRecord::Kind::Input && !e->input.touches.empty()) {
                               r.events.erase(e);
                               return;
                           }
                   }),
         {},
         3,
         "the replay went another way"},
        {"a changed score",
         bytes,
         {"--expect-score", std::to_string(score + 1)},
         quobble::kScoreMismatch,
         "not the claimed"},
        {"a truncated record", bytes.substr(0, bytes.size() * 2 / 3), {}, 2, "truncated"},
        {"a damaged record",
         [&] {
             std::string b = bytes;
             b[b.size() / 2] ^= 0x20;
             return b;
         }(),
         {},
         2,
         "damaged"},
        {"a record of another build",
         Reencoded(bytes, [](qb::RunRecord& r) { r.build = "0000feedbeef"; }),
         {},
         2,
         "needs build 0000feedbeef"},
        {"hours of play claimed",
         Reencoded(bytes, [](qb::RunRecord& r) { r.frames = 5L * 3600 * 60; }),
         {},
         2,
         "too long"},
    };
    lb::testing::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.record.empty());
        const fs::path file = dir.path() / "run.qbr";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.record;
        const Replayed r = ReplayFile(file, dir.path(), c.args);
        EXPECT_EQ(r.exit, c.exit) << r.err;
        if (*c.says) {
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
            // One line, naming the file.
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_NE(r.err.find("run.qbr"), std::string::npos) << r.err;
        } else {
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(r.result["score"], score);
        }
    }
}

}  // namespace
