#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameRun.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using qb::test::CountLines;
using qb::test::Outcome;
using qb::test::RunGame;
using qb::test::Session;
using qb::test::Step;

// Strings are joined into the JSON as they are, without escaping, so a target must not contain
// quotes or backslashes. Click(2, "Next", true) passes on "do": "click", "target": "Next",
// "optional": true. The optional mark is for targets that may not be on screen at that moment.
std::string Click(double t, const std::string& target, bool optional = false) {
    return Step(t, R"("do": "click", "target": ")" + target + "\"" + (optional ? R"(, "optional": true)" : ""));
}
std::string Type(double t, const std::string& target, const std::string& text) {
    return Step(t, R"("do": "type", "target": ")" + target + R"(", "text": ")" + text + "\"");
}
std::string Dump(double t) {
    return Step(t, R"("do": "dump")");
}

// A data folder that outlives single launches, as a player's does.
struct Install {
    // The process id keeps test processes running side by side out of each other's folders, and
    // the removal clears anything left under a reused id.
    explicit Install(const std::string& name)
        : dir(fs::temp_directory_path() / ("quobble-start-" + std::to_string(getpid()) + "-" + name)) {
        fs::remove_all(dir);
    }
    ~Install() { fs::remove_all(dir); }
    Outcome Launch(std::vector<std::string> script, const std::string& options = "--offline --dump-store") const {
        // The values are matched to the session's fields by position, so their order matters. The
        // data sits one level below the folder, which leaves room for other things beside it, such
        // as altered resources.
        Session s{dir.filename().string(), std::move(script), 0, 1, options, dir / "data"};
        s.returning = false;
        return RunGame(s);
    }
    fs::path dir;
};

// The first dump whose field has that value, from `from` on; -1 when there is none.
int Find(const std::vector<json>& dumps, const std::string& field, const json& value, int from = 0) {
    // The search includes the starting index. Callers pass an earlier hit as the start to prove
    // that one state came after another. The contains check must come first, because reading a
    // missing key of a const JSON object is undefined.
    for (int i = from; i < static_cast<int>(dumps.size()); ++i)
        if (dumps[i].contains(field) && dumps[i][field] == value) return i;
    return -1;
}

bool Has(const json& list, const std::string& name) {
    for (const auto& n : list)
        if (n == name) return true;
    return false;
}

TEST(StartDecision, AFreshInstallAsksForANameUntilOneIsSaved) {
    Install install("unnamed");
    // An empty name is not taken: the panel stays and the tutorial does not start.
    const Outcome first = install.Launch({Dump(1), Click(1.5, "SaveUsername"), Dump(2.5)});
    ASSERT_EQ(first.status, 0);
    ASSERT_EQ(first.dumps.size(), 3u);
    EXPECT_EQ(first.dumps[0]["openPanels"], json::array({"Username Panel"}));
    EXPECT_EQ(first.dumps[0]["screen"], "menu");
    EXPECT_EQ(first.dumps[1]["scene"], "Quobble");
    EXPECT_EQ(first.dumps[1]["openPanels"], json::array({"Username Panel"}));
    const json& store = first.dumps[2];
    EXPECT_EQ(store["PlayerID"], -1);
    EXPECT_FALSE(store.contains("Username"));
    EXPECT_EQ(store["NotificationNumber"], 1);  // the reminder is set at every start
    EXPECT_FALSE(store.contains("DailyGiftPreviousTime"));
    EXPECT_EQ(CountLines(first.log, "Last gift was opened"), 0);
    EXPECT_EQ(CountLines(first.log, "Player Username was set: "), 0);
    EXPECT_EQ(CountLines(first.log, "A user name needs a visible letter"), 1);

    // The next start asks again and takes the id back to none.
    {
        qb::Store::Open(install.dir / "data");
        qb::Store::SetInt("PlayerID", 7);
        qb::Store::Close();
    }
    const Outcome second = install.Launch({Dump(1)});
    ASSERT_EQ(second.status, 0);
    ASSERT_EQ(second.dumps.size(), 2u);
    EXPECT_EQ(second.dumps[0]["openPanels"], json::array({"Username Panel"}));
    EXPECT_EQ(second.dumps[1]["PlayerID"], -1);
    EXPECT_EQ(second.dumps[1]["NotificationNumber"], 2);
}

TEST(StartDecision, ASavedNameGoesThroughTheTutorialIntoTheMenu) {
    Install install("named");
    std::vector<std::string> script = {Type(1, "Username", "Ann"), Click(1.2, "SaveUsername")};
    // The tutorial's button each second while it shows; the daily gift then covers the menu's buttons.
    for (int i = 0; i < 8; ++i) {
        // The clicks fall on seconds 2 to 9 and each dump half a second later, so some dump
        // catches each scene without the test knowing when the change happens. Once the tutorial
        // is over there is no such button, hence the optional click.
        script.push_back(Click(2 + i, "Next", true));
        script.push_back(Dump(2.5 + i));
    }
    const Outcome run = install.Launch(script);
    ASSERT_EQ(run.status, 0);
    const int tutorial = Find(run.dumps, "scene", "Tutorial");
    ASSERT_GE(tutorial, 0);
    // Starting from the tutorial's dump makes this a return to the main scene, not an earlier view
    // of it.
    const int back = Find(run.dumps, "scene", "Quobble", tutorial);
    ASSERT_GT(back, tutorial);
    // A new player's first daily gift, then the menu.
    EXPECT_EQ(run.dumps[back]["openPanels"], json::array({"Daily Gift"}));
    EXPECT_EQ(run.dumps[back]["screen"], "menu");
    const json& store = run.dumps.back();
    EXPECT_EQ(store["Username"], "Ann");
    EXPECT_EQ(store["SelectedVehicle"], 0);
    EXPECT_EQ(store["NotificationNumber"], 2);  // two starts of the main scene
    EXPECT_EQ(CountLines(run.log, "Player Username was set: Ann"), 1);

    // A saved name is not asked for again.
    const Outcome again = install.Launch({Dump(1)});
    ASSERT_GE(again.dumps.size(), 1u);
    EXPECT_FALSE(Has(again.dumps[0]["openPanels"], "Username Panel"));
}

// A name is kept as it was typed: tags stay text, letters of any script stay, and the one character the leaderboard's
// lines cannot carry ("|", which the service would show as another) is not taken, so the field, the store and the
// service all hold the same name.
TEST(StartDecision, ANameIsStoredAsTypedLessWhatTheLeaderboardCannotCarry) {
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {{"<b>Di</b>", "<b>Di</b>"}, {"Bo|Lee", "BoLee"}, {"\u5C71\u7530 \uAE40", "\u5C71\u7530 \uAE40"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Install install("typed");
        const Outcome run = install.Launch({Type(1, "Username", c.typed), Click(1.2, "SaveUsername"), Dump(1.5)});
        ASSERT_EQ(run.status, 0);
        ASSERT_FALSE(run.dumps.empty());
        EXPECT_EQ(run.dumps.back()["Username"], json::parse(std::string("\"") + c.stored + "\""));
    }
}

// Crashes end runs on their own; each end screen's restart reloads the scene with the run resumed.
TEST(StartDecision, ARestartSkipsTheDailyGiftAndLeaderboardButSetsTheReminder) {
    Session s{"restarts", {Click(1, "Play")}, 0, 1, "--dump-store", {}};
    for (int i = 0; i < 100; ++i) {
        // Both buttons are tried every half second from 2 s to about 51.6 s, because the moment of
        // a crash is not known beforehand. The final dump at 52 s comes after the last try.
        s.script.push_back(Click(2 + i * 0.5, "Skip", true));
        s.script.push_back(Click(2.1 + i * 0.5, "Restart", true));
    }
    s.script.push_back(Dump(52));
    const Outcome run = RunGame(s);
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.dumps.size(), 2u);
    // The number of restarts varies with the driving, so it is taken from the log and the
    // expectations below are built on it.
    const int restarts = CountLines(run.log, "Screen transition: ToResume");
    ASSERT_GE(restarts, 1);
    EXPECT_EQ(run.dumps[0]["restarted"], true);
    // One line for the whole session, however many restarts there were, shows that only the first
    // load looked at the gift.
    EXPECT_EQ(CountLines(run.log, "Last gift was opened"), 1);
    EXPECT_EQ(CountLines(run.log, "<b>(Leaderboards)</b> No leaderboard address: nothing loaded"), 1);
    // One reminder for the launch and one for each reload: three restarts would give 4.
    EXPECT_EQ(run.dumps[1]["NotificationNumber"], 1 + restarts);
}

// The shipped resources with the first challenge ("Great Driver!") reached at two newspapers.
fs::path QuickChallengeResources(const fs::path& dir) {
    return qb::test::ResourcesWithRecord(dir, [](json& record) {
        EXPECT_EQ(record["challenges"][0]["name"], "Great Driver!");
        record["challenges"][0]["score"] = 2;
    });
}

TEST(FirstSession, FromAFreshInstallThroughAChallengeRunToItsReward) {
    Install install("session");
    const fs::path resources = QuickChallengeResources(install.dir / "resources");
    // Both launches go through this lambda, so they share the data folder and the altered
    // resources.
    auto launch = [&](std::vector<std::string> script) {
        Session s{"session-run", std::move(script), 0, 1, "--offline --dump-store", install.dir / "data"};
        s.returning = false;
        s.resources = resources;
        return RunGame(s);
    };

    // The name, the tutorial, the daily gift, the menu.
    std::vector<std::string> first = {Type(1, "Username", "Ann"), Click(1.2, "SaveUsername")};
    for (int i = 0; i < 8; ++i)
        first.push_back(Click(2 + i, "Next", true));
    first.push_back(Click(10.5, "DailyCollect"));
    first.push_back(Click(11.5, "CollectBoth"));
    first.push_back(Dump(12.5));
    const Outcome a = launch(first);
    ASSERT_EQ(a.status, 0);
    ASSERT_EQ(a.dumps.size(), 2u);
    EXPECT_EQ(a.dumps[0]["scene"], "Quobble");
    EXPECT_EQ(a.dumps[0]["screen"], "menu");
    EXPECT_EQ(a.dumps[0]["openPanels"], json::array());
    const int coins = a.dumps[0]["coins"];

    // The next start: a challenge chosen and started, driven until the crash, its panel closed, the end screen
    // left for the menu, and the reward taken there.
    std::vector<std::string> second = {Click(1, "Challenges"), Click(2, "Great Driver!"), Dump(2.8),
                                       Click(3, "StartChallenge")};
    for (int i = 0; i < 90; ++i) {
        const double t = 4 + i * 0.5;
        // The dump comes before the two clicks of each round, so a panel or end screen is recorded
        // before Close or Menu takes it away. The rounds run from 4 s to 48.7 s and leave the menu
        // steps at 50 s undisturbed.
        second.push_back(Dump(t));
        second.push_back(Click(t + 0.1, "Close", true));
        second.push_back(Click(t + 0.2, "Menu", true));
    }
    second.push_back(Click(50, "Challenges"));
    second.push_back(Click(51, "State"));
    second.push_back(Dump(51.8));
    second.push_back(Click(52, "CollectReward"));
    second.push_back(Dump(53));
    const Outcome b = launch(second);
    ASSERT_EQ(b.status, 0);
    const auto& d = b.dumps;
    ASSERT_GE(d.size(), 5u);
    EXPECT_TRUE(Has(d[0]["openPanels"], "Challenge Window"));
    EXPECT_EQ(d[0]["challengeNumber"], 0);
    // From here each search starts at the previous hit, and the strict comparisons prove the
    // order: playing, challenge completed, end screen, menu.
    const int playing = Find(d, "screen", "game");
    ASSERT_GE(playing, 0);
    EXPECT_EQ(d[playing]["challengeMode"], true);
    // Find compares a whole field, while here one name is looked for among several open panels, so
    // the loop is written out.
    int done = -1;
    for (int i = playing; i < static_cast<int>(d.size()) && done < 0; ++i)
        if (Has(d[i]["openPanels"], "Challenge Completed")) done = i;
    ASSERT_GT(done, playing);
    EXPECT_EQ(d[done]["completed"], true);
    const int end = Find(d, "screen", "end", done);
    ASSERT_GT(end, done);
    const int menu = Find(d, "screen", "menu", end);
    ASSERT_GT(menu, end);
    EXPECT_EQ(d[menu]["challengeMode"], false);
    // Counted from the end, the dumps are the store, the one after collecting at 53 s, and the one
    // with the reward on offer at 51.8 s. The number of dumps before them does not matter.
    const json& offered = d[d.size() - 3];
    EXPECT_TRUE(Has(offered["openPanels"], "Rewards")) << offered["openPanels"];
    EXPECT_EQ(offered["rewardCoins"], 50);
    const json& after = d[d.size() - 2];
    const json& store = d.back();
    EXPECT_EQ(store["Great Driver!"], 1);
    EXPECT_EQ(store["Great Driver!Reward"], 1);
    // The run's coins were paid on the end screen; the reward comes on top when the pop-up is collected.
    EXPECT_EQ(after["coins"].get<int>() - offered["coins"].get<int>(), 50);
    // Only a lower bound is possible, because the coins earned while driving differ from the fixed
    // reward of 50.
    EXPECT_GE(after["coins"].get<int>(), coins + 50);
    EXPECT_EQ(CountLines(b.log, "Challenge \"Great Driver!\" Completed"), 1);
}

}  // namespace

namespace {

// The share button writes the screen as a PNG where this device keeps pictures (a headless run: its data folder's
// "Pictures"), flashes, and shows the picture and where it went.
TEST(Share, TheShareButtonSavesTheShownScreenAndShowsThePicture) {
    const fs::path data = fs::temp_directory_path() / ("quobble-share-" + std::to_string(getpid()));
    fs::remove_all(data);
    Session s{"share", {Click(1.5, "Share"), Dump(2.5)}, 0, 1, "--offline --size 360x640", data};
    const Outcome run = RunGame(s);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(CountLines(run.log, "<b>(Share)</b> Screen captured: 360x640"), 1);
    const fs::path file = data / "Pictures" / "Quobble-20261223-120001.png";
    EXPECT_EQ(CountLines(run.log, "<b>(Share)</b> Saved to " + (data / "Pictures").string() + "/"), 1);
    ASSERT_TRUE(fs::is_regular_file(file));
    // The PNG's header: its width and height, big-endian at bytes 16 and 20.
    std::ifstream in(file, std::ios::binary);
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const auto at = [&](int i) { return head[i] << 24 | head[i + 1] << 16 | head[i + 2] << 8 | head[i + 3]; };
    EXPECT_EQ(at(16), 360);
    EXPECT_EQ(at(20), 640);
    ASSERT_EQ(run.dumps.size(), 1u);
    EXPECT_TRUE(Has(run.dumps[0]["openPanels"], "Share Panel")) << run.dumps[0]["openPanels"];
    fs::remove_all(data);
}

}  // namespace
