#include <gtest/gtest.h>

#include <string>

#include "GameRun.h"
#include "LeaderboardProcess.h"
#include "core/DataLoader.h"
#include "storage/Store.h"

namespace quobble::test {
namespace {

// The whole game against the service on loopback: a player with a name and no id yet starts the game, plays a run
// until the crash, skips the continue offer, and the end screen submits the new best score.
TEST(LeaderboardRun, ANewBestScoreReachesTheServicesTopList) {
    Data record;
    std::string error;
    ASSERT_TRUE(LoadDataFile(std::filesystem::path(QUOBBLE_RESOURCES_DIR) / "Data/Data.json", record, error)) << error;
    LeaderboardProcess service(record.leaderboards.publicCode, record.leaderboards.privateCode);
    ASSERT_FALSE(service.url().empty()) << service.Log();
    ASSERT_EQ(service.Add(1, 1000, "Old%20Hand"), 200);

    const std::string name = "Ann Lee|Zo\xC3\xAB";  // the start menu's name panel stores it, and -1 for the id
    // The continue offer is skipped as soon as it shows, whenever the unsteered run crashes.
    std::vector<std::string> skips;
    for (double t = 5; t < 40; t += 0.25)
        skips.push_back(qb::test::Step(t, R"("do": "click", "target": "Skip", "optional": true)"));
    const auto dumps = qb::test::Play("leaderboard", skips, 45, "--leaderboard-url " + service.url(),
                                      [&](const std::filesystem::path& data) {
                                          qb::Store::Open(data);
                                          qb::Store::SetString("Username", name);
                                          qb::Store::SetInt("PlayerID", -1);
                                          qb::Store::Close();
                                      });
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

}  // namespace
}  // namespace quobble::test
