#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameRun.h"
#include "LeaderboardProcess.h"
#include "core/DataLoader.h"
#include "record/RunRecord.h"
#include "storage/Store.h"

namespace quobble::test {
namespace {

Data GameRecord() {
    Data record;
    std::string error;
    EXPECT_TRUE(LoadDataFile(std::filesystem::path(QUOBBLE_RESOURCES_DIR) / "Data/Data.json", record, error)) << error;
    return record;
}

// The service's options to verify with this build's game binary, and `more`.
std::vector<std::string> VerifierOptions(std::vector<std::string> more = {}) {
    more.insert(more.begin(), {"--verifier", QUOBBLE_BINARY});
#if defined(__SANITIZE_ADDRESS__)
    // A sanitizer's game reserves more address space than any limit would let it.
    more.insert(more.end(), {"--verifier-memory", "0"});
#endif
    return more;
}

// A player with `name` and no id yet starts the game, plays a run until the crash, skips the continue offer, and
// the end screen submits the new best score: the dumps of the run.
std::vector<nlohmann::json> PlayUnsteeredRun(const std::string& session, const LeaderboardProcess& service,
                                             const std::string& name) {
    // The continue offer is skipped as soon as it shows, whenever the unsteered run crashes.
    std::vector<std::string> skips;
    for (double t = 5; t < 40; t += 0.25)
        skips.push_back(qb::test::Step(t, R"("do": "click", "target": "Skip", "optional": true)"));
    return qb::test::Play(session, skips, 45, "--leaderboard-url " + service.url(),
                          [&](const std::filesystem::path& data) {
                              qb::Store::Open(data);
                              qb::Store::SetString("Username", name);
                              qb::Store::SetInt("PlayerID", -1);
                              qb::Store::Close();
                          });
}

// The whole game against the service on loopback: the end screen's new best score reaches the top list.
TEST(LeaderboardRun, ANewBestScoreReachesTheServicesTopList) {
    const Data record = GameRecord();
    LeaderboardProcess service(record.leaderboards.publicCode, record.leaderboards.privateCode);
    ASSERT_FALSE(service.url().empty()) << service.Log();
    ASSERT_EQ(service.Add(1, 1000, "Old%20Hand"), 200);

    const std::string name = "Ann Lee|Zo\xC3\xAB";  // the start menu's name panel stores it, and -1 for the id
    const auto dumps = PlayUnsteeredRun("leaderboard", service, name);
    ASSERT_FALSE(dumps.empty());
    const auto& last = dumps.back();
    ASSERT_EQ(last["screen"], "end");
    ASSERT_EQ(last["newHighscore"], true);
    const int best = last["highscore"];
    ASSERT_GT(best, 0);

    // Registered at the start under one more than the listed id, then the update from the end screen.
    const std::string escaped = "Ann%20Lee%7CZo%C3%AB";
    EXPECT_TRUE(service.Served("GET /lb/<private>/add/2/0/0/" + escaped + " 200")) << service.Log();
    EXPECT_TRUE(service.Served("GET /lb/<public>/pipe-get/2 200")) << service.Log();
    EXPECT_TRUE(service.Served("GET /lb/<private>/add/2/" + std::to_string(best) + "/0/" + escaped + " 200"))
        << service.Log();
    // Second, below the old hand; its best score took the third sequence number.
    EXPECT_EQ(service.Top(10),
              "1|1000|0|Old Hand|1|0\n2|" + std::to_string(best) + "|0|Ann Lee\xC2\xA6Zo\xC3\xAB|3|1\n");
}

// A fresh player's best goes to a service that verifies: the run's record follows the score, the service replays it
// with the game's binary, and the top page shows the entry verified with a link that plays the run.
TEST(LeaderboardRun, ANewBestIsReplayedByTheServiceAndShownVerifiedWithAWatchLink) {
    const Data record = GameRecord();
    LeaderboardProcess service(record.leaderboards.publicCode, record.leaderboards.privateCode,
                               VerifierOptions({"--game-url", "../"}));
    ASSERT_FALSE(service.url().empty()) << service.Log();
    ASSERT_EQ(service.Add(1, 1, "Old%20Hand"), 200);  // unverified, so the page's filter shows

    const auto dumps = PlayUnsteeredRun("verified", service, "Ann");
    ASSERT_FALSE(dumps.empty());
    ASSERT_EQ(dumps.back()["newHighscore"], true);
    const std::string best = std::to_string(dumps.back()["highscore"].get<int>());

    // The record goes once the add is through, and is queued.
    EXPECT_TRUE(service.Served("GET /lb/<private>/add/2/" + best + "/0/Ann 200")) << service.Log();
    EXPECT_TRUE(service.Served("POST /lb/<private>/verify/2/" + best + " 202")) << service.Log();
    EXPECT_LT(service.Log().find("/add/2/" + best + "/"), service.Log().find("/verify/2/"));
    ASSERT_TRUE(service.Served("record of entry 2 at " + best + " points: verified", std::chrono::seconds(60)))
        << service.Log();

    EXPECT_EQ(service.Get(record.leaderboards.publicCode + "/verification/2"),
              (std::pair<int, std::string>{200, "verified|" + best + "|\n"}));
    const auto [status, page] = service.Get("");
    ASSERT_EQ(status, 200);
    // Only the verified entry by default, marked, with its watch link; a link to all entries.
    EXPECT_NE(page.find("<span class=\"name\">Ann</span><span class=\"verified\""), std::string::npos) << page;
    EXPECT_NE(page.find("href=\"../?replay=%2Flb%2Fruns%2F2\">watch</a>"), std::string::npos) << page;
    EXPECT_EQ(page.find("Old Hand"), std::string::npos) << page;
    EXPECT_NE(page.find("href=\"?all=1\""), std::string::npos) << page;
    // The link's record is the run's, served to anyone.
    const auto [runStatus, run] = service.Get("runs/2");
    EXPECT_EQ(runStatus, 200);
    EXPECT_TRUE(run.starts_with("QBR1"));
}

// What the verifier says of records that are not the run they claim: each refused with its reason, and the entry
// stays unverified. The records are made from the one the game sent, changed as a cheat would. (The service's own
// refusals, an oversized record among them, are in tests/server.)
TEST(LeaderboardRun, ARecordThatIsNotTheRunItClaimsIsRefusedWithItsReason) {
    const Data data = GameRecord();
    const std::string priv = data.leaderboards.privateCode, pub = data.leaderboards.publicCode;
    LeaderboardProcess service(pub, priv, VerifierOptions());
    ASSERT_FALSE(service.url().empty()) << service.Log();
    const auto dumps = PlayUnsteeredRun("refused", service, "Ann");
    ASSERT_FALSE(dumps.empty());
    const int best = dumps.back()["highscore"].get<int>();
    ASSERT_TRUE(
        service.Served("record of entry 1 at " + std::to_string(best) + " points: verified", std::chrono::seconds(60)))
        << service.Log();
    const std::string bytes = service.Get("runs/1").second;
    std::string error;
    const auto original = qb::RunRecord::Decode(bytes, error);
    ASSERT_TRUE(original) << error;

    // The first tap (on Play) lands elsewhere.
    qb::RunRecord moved = *original;
    const auto tap = std::find_if(moved.events.begin(), moved.events.end(), [](const qb::RunRecord::Event& e) {
        return e.kind == qb::RunRecord::Kind::Input && !e.input.touches.empty();
    });
    ASSERT_NE(tap, moved.events.end());
    for (auto& touch : tap->input.touches)
        touch.position.y += 300;
    qb::RunRecord otherBuild = *original;
    otherBuild.build = std::string(otherBuild.build.size(), '0');
    qb::RunRecord hours = *original;
    hours.frames = 60L * 3600 * 5;

    struct Case {
        const char* what;
        std::string record;
        int score;
        const char* reason;  // a part of the stored reason
    };
    const Case cases[] = {
        {"another score", bytes, best + 1, "score"},
        {"a changed input", moved.Encode(), best, "another way"},
        {"truncated", bytes.substr(0, bytes.size() / 2), best, "truncated"},
        {"another build", otherBuild.Encode(), best, "build"},
        {"claiming five hours", hours.Encode(), best, "too long"},
    };
    int id = 10;
    for (const Case& c : cases) {
        ++id;
        ASSERT_EQ(service.Add(id, c.score, "Cheat"), 200);
        EXPECT_EQ(service.Post(priv + "/verify/" + std::to_string(id) + "/" + std::to_string(c.score), c.record).first,
                  202)
            << c.what;
    }
    id = 10;
    for (const Case& c : cases) {
        ++id;
        const std::string done =
            "record of entry " + std::to_string(id) + " at " + std::to_string(c.score) + " points: ";
        ASSERT_TRUE(service.Served(done, std::chrono::seconds(60))) << c.what << "\n" << service.Log();
        const auto [status, line] = service.Get(pub + "/verification/" + std::to_string(id));
        EXPECT_TRUE(line.starts_with("refused|" + std::to_string(c.score) + "|")) << c.what << ": " << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << c.what << ": " << line;
        EXPECT_EQ(service.Get("runs/" + std::to_string(id)).first, 404) << c.what;
    }
}

}  // namespace
}  // namespace quobble::test
