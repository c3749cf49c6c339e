#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameRun.h"
#include "storage/Store.h"

using qb::test::CountLines;
using qb::test::Outcome;
using qb::test::RunGame;
using qb::test::Session;
using qb::test::Step;

namespace {

namespace fs = std::filesystem;

std::string Click(double t, const std::string& target) {
    return Step(t, R"("do": "click", "target": ")" + target + "\"");
}
std::string Dump(double t) {
    return Step(t, R"("do": "dump")");
}

// A data folder whose store holds what `fill` sets.
std::function<void(const fs::path&)> Stored(std::function<void()> fill) {
    // The store is closed again after filling, so the values are in the folder and the game can
    // open it itself. A failed open leaves only this lambda, before anything is filled; it is
    // recorded as a failure of the test.
    return [fill](const fs::path& dir) {
        ASSERT_TRUE(qb::Store::Open(dir));
        fill();
        qb::Store::Close();
    };
}

// The dumps of a state object (the store's has no "scene").
std::vector<nlohmann::json> States(const Outcome& run) {
    std::vector<nlohmann::json> states;
    for (const auto& d : run.dumps)
        if (d.contains("scene")) states.push_back(d);
    return states;
}

TEST(GarageRun, AFirstStartFadesTheMenuMusicInAtTheDefaultVolumeAndPlayAndPauseChangeIt) {
    const Outcome run = RunGame(
        {"music", {Dump(1.5), Click(2, "Play"), Dump(3.5), Click(4, "Pause"), Dump(5.5)}, 0, 1, "--offline", {}});
    ASSERT_EQ(run.status, 0);
    const auto states = States(run);
    // One state per Dump step; the indexes below depend on it.
    ASSERT_EQ(states.size(), 3u);
    const nlohmann::json menu = states[0]["audio"]["music"];
    EXPECT_EQ(menu["clip"], "Audio/MenuMusic.wav");
    EXPECT_EQ(menu["volume"], 1.0);
    EXPECT_EQ(menu["playing"], true);

    const nlohmann::json game = states[1]["audio"]["music"];
    const std::string song = game["clip"];
    // A match at position 0 makes this a prefix test, so any of the game songs will do. The name
    // actually played is then used in the song list below, which must hold the three pieces in
    // playing order.
    EXPECT_EQ(song.rfind("Audio/GameMusic", 0), 0u) << song;
    EXPECT_EQ(game["volume"], 1.0);
    EXPECT_EQ(states[2]["audio"]["music"]["clip"], "Audio/PauseMusic.wav");
    EXPECT_EQ(states[2]["audio"]["songs"], (nlohmann::json{"Audio/MenuMusic.wav", song, "Audio/PauseMusic.wav"}));
}

TEST(GarageRun, MusicAndEffectsPlayAtTheStoredVolumes) {
    const Outcome run = RunGame({"volumes", {Click(1.5, "Settings"), Dump(2.5)}, 0, 1, "--offline", {}}, Stored([] {
                                    // Marks the settings as already written; otherwise the first
                                    // start would put the default volumes over the two stored
                                    // here.
                                    qb::Store::SetInt("NewSettings", 1);
                                    qb::Store::SetFloat("MusicVolume", 0.6f);
                                    qb::Store::SetFloat("SoundVolume", 0.4f);
                                }));
    ASSERT_EQ(run.status, 0);
    const auto states = States(run);
    ASSERT_EQ(states.size(), 1u);
    // The stored values are floats, and 0.6f widened to double is not exactly 0.6, hence the
    // tolerance.
    EXPECT_NEAR(states[0]["audio"]["music"]["volume"].get<double>(), 0.6, 1e-6);
    const nlohmann::json sounds = states[0]["audio"]["sounds"];
    ASSERT_FALSE(sounds.empty());
    // The click on "Settings" is the only one in the script, so the newest sound is the button's.
    EXPECT_EQ(sounds.back()["clip"], "Audio/ButtonClick.wav");
    EXPECT_NEAR(sounds.back()["volume"].get<double>(), 0.4, 1e-6);
}

TEST(GarageRun, TheJumpButtonSwitchMakesTheNextRunDriveByTheButtons) {
    const Outcome run =
        RunGame({"jump-button",
                 {Click(1.5, "Settings"), Click(2.5, "JumpButton"), Click(3.5, "Close"), Click(4, "Play"),
                  Step(6, R"("do": "swipe", "dir": "up")"), Dump(6.5), Click(7, "Left"), Dump(7.5)},
                 0,
                 1,
                 "--offline --dump-store",
                 {}});
    ASSERT_EQ(run.status, 0);
    const auto states = States(run);
    // The first dump follows the swipe and the second follows the button, so the two lane numbers
    // tell which control worked.
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["isJumpButton"], true);
    EXPECT_EQ(states[0]["roadLane"], 1);  // the swipe does nothing
    EXPECT_EQ(states[1]["roadLane"], 0);  // the button changes lane
    EXPECT_EQ(CountLines(run.log, "Jump Button is true"), 1);
    EXPECT_EQ(CountLines(run.log, "In-Game, showing Jump Button"), 1);
    // The store's dump comes last and shows that the switch was saved, not just applied to this
    // run.
    EXPECT_EQ(run.dumps.back()["JumpButton"], 1);
}

TEST(GarageRun, ACrashVibratesOnlyWithVibrationOn) {
    for (int vibration : {1, 0}) {
        SCOPED_TRACE(vibration);
        // Nobody steers, so the run crashes.
        const Outcome run =
            RunGame({"vibration-" + std::to_string(vibration), {Click(1, "Play"), Dump(29.5)}, 30, 1, "", {}},
                    Stored([vibration] { qb::Store::SetInt("Vibration", vibration); }));
        ASSERT_EQ(run.status, 0);
        // The crash is confirmed first, so that a missing vibration line with the switch off means
        // the switch worked and not that nothing was hit.
        ASSERT_EQ(States(run).back()["stopPlayer"], true);
        // The switch value doubles as the expected count: one line for 1, none for 0.
        EXPECT_EQ(CountLines(run.log, "Vibration: 400 ms (headless: nothing shakes)"), vibration);
    }
}

TEST(GarageRun, BuyingTheFirstVehicleWritesTheEventToTheAnalyticsFile) {
    const fs::path data = fs::temp_directory_path() / ("quobble-garage-run-" + std::to_string(getpid()));
    fs::remove_all(data);
    // The back key once the presentation of the new vehicle is dismissed: the menu takes it again.
    const std::vector<std::string> script = {Click(2, "Next"), Dump(3.5),         Click(3.6, "Buy"),
                                             Dump(4),          Click(5, "Great"), Step(5.5, R"("do": "back")")};
    Session s{"first-purchase", script, 0, 1, "--offline", data};
    const Outcome run = RunGame(s, Stored([] {
                                    qb::Store::SetInt("Wallet", 100);
                                    qb::Store::SetString("Username", "Ann");
                                }));
    ASSERT_EQ(run.status, 0);
    const auto states = States(run);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["selectedVehicle"], 1);
    EXPECT_EQ(states[1]["coins"], 0);
    EXPECT_EQ(CountLines(run.log, "Successfully sent event"), 1);
    EXPECT_EQ(CountLines(run.log, "<b>(Main Menu)</b> Exit Game(Android/WebGL/PC/Editor)."), 1);

    std::ifstream in(data / "analytics.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    const auto event = nlohmann::ordered_json::parse(line);
    EXPECT_EQ(event["event"], "MadeFirstPurchase");
    EXPECT_EQ(event["fields"].dump(), R"({"Player ID: ":"Ann","Purchased: ":true})");
    EXPECT_FALSE(std::getline(in, line));
    fs::remove_all(data);
}

TEST(GarageRun, ALockedVehicleLookedAtIsNotTheOneTheNextLaunchShows) {
    const Outcome run = RunGame({"locked-choice", {Click(2, "Next"), Dump(3.5)}, 0, 1, "--offline --dump-store", {}});
    ASSERT_EQ(run.status, 0);
    // The live state follows the vehicle looked at, while the stored choice stays on vehicle 0
    // because vehicle 1 was not bought.
    EXPECT_EQ(States(run)[0]["selectedVehicle"], 1);
    EXPECT_EQ(run.dumps.back()["SelectedVehicle"], 0);
}

TEST(GarageRun, AConfirmedResetDeletesEveryRecordAndTheGameStartsAfresh) {
    const Outcome run = RunGame({"reset",
                                 {Dump(1.5), Click(2, "Settings"), Click(3, "Reset"), Click(4, "Confirm"), Dump(7)},
                                 0,
                                 1,
                                 "--offline --dump-store",
                                 {}},
                                Stored([] {
                                    // None of these three is a default, so each one shows whether
                                    // the reset reached it.
                                    qb::Store::SetInt("Wallet", 500);
                                    qb::Store::SetInt("Vibration", 1);
                                    qb::Store::SetString("Username", "Ann");
                                }));
    ASSERT_EQ(run.status, 0);
    const auto states = States(run);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["coins"], 500);
    EXPECT_EQ(states[0]["isVibration"], true);
    EXPECT_EQ(states[1]["coins"], 0);
    EXPECT_EQ(states[1]["isVibration"], false);
    EXPECT_EQ(states[1]["screen"], "menu");
    const nlohmann::json store = run.dumps.back();
    // The keys must be gone altogether; a stored 0 would not count as deleted.
    EXPECT_FALSE(store.contains("Wallet"));
    EXPECT_FALSE(store.contains("Username"));
    EXPECT_FALSE(store.contains("Vibration"));
    // The reloaded scene's first start wrote the defaults again.
    EXPECT_EQ(store["NewSettings"], 1);
    EXPECT_EQ(store["MusicVolume"], 1.0);
}

}  // namespace
