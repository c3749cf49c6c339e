#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GameRun.h"

using qb::test::CountLines;
using qb::test::DumpsEvery;
using qb::test::Outcome;
using qb::test::RunGame;
using qb::test::Session;
using qb::test::Step;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kPlayAt1 = R"({"t": 1, "do": "click", "target": "Play"})";

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Times of the dumps of a DumpsEvery(from, .., step) script, by index.
double DumpTime(double from, double step, size_t i) {
    return from + step * static_cast<double>(i);
}

}  // namespace

// The tap on the pause control and the Resume tap are taps on buttons: neither, nor the two together, is a swipe.
TEST(RunFaults, ResumingAfterAPauseKeepsTheLane) {
    struct Case {
        const char* what;
        std::string pause;
    };
    const std::vector<Case> cases = {
        {"the on-screen pause button", R"("do": "click", "target": "Pause")"},
        {"the back key", R"("do": "back")"},
    };
    for (const Case& c : cases) {
        Session s{"pause",
                  {kPlayAt1, Step(3.1, R"("do": "dump")"), Step(3.2, c.pause),
                   Step(4, R"("do": "click", "target": "Resume")"), Step(4.2, R"("do": "dump")")},
                  0,
                  1,
                  "--offline",
                  {}};
        const Outcome run = RunGame(s);
        ASSERT_EQ(run.dumps.size(), 2u) << c.what;
        ASSERT_EQ(run.dumps[0]["roadLane"], 1) << c.what;
        ASSERT_EQ(run.dumps[0]["stopPlayer"], false) << c.what << ": the run crashed before the pause";
        const json& resumed = run.dumps[1];
        EXPECT_EQ(resumed["pauseGame"], false) << c.what;
        EXPECT_EQ(resumed["roadLane"], 1) << c.what;
        EXPECT_EQ(resumed["stopPlayer"], false) << c.what;
        EXPECT_TRUE(resumed["openPanels"].empty()) << c.what << ": " << resumed["openPanels"];
        EXPECT_EQ(CountLines(run.log, "Road Lane is currently"), 0) << c.what;
    }
}

// The back key between the game screen showing and the controls coming on falls on the transition, which is on top:
// it does nothing, and the run starts as if it had not been pressed (a pause there would hold the run for good).
TEST(RunFaults, TheBackKeyDuringTheTransitionIntoTheGameIsNotTaken) {
    // The frame the game screen shows, from the state.
    const Outcome probe = RunGame({"probe",
                                   [] {
                                       std::vector<std::string> lines{kPlayAt1};
                                       for (auto& d : DumpsEvery(1, 2, 1.0 / 60))
                                           lines.push_back(d);
                                       return lines;
                                   }(),
                                   0,
                                   1,
                                   "--offline",
                                   {}});
    double shown = -1;
    for (size_t i = 0; i < probe.dumps.size() && shown < 0; ++i)
        if (probe.dumps[i]["screen"] == "game") shown = DumpTime(1, 1.0 / 60, i);
    ASSERT_GT(shown, 1) << "the game screen never showed";

    const Outcome run = RunGame({"back-in-transition",
                                 {kPlayAt1, Step(shown + 1.0 / 60, R"("do": "back")"),
                                  Step(shown + 1, R"("do": "dump")"), Step(shown + 4, R"("do": "dump")")},
                                 0,
                                 1,
                                 "--offline",
                                 {}});
    ASSERT_EQ(run.dumps.size(), 2u);
    for (const json& d : run.dumps) {
        EXPECT_TRUE(d["openPanels"].empty()) << d["openPanels"];
        EXPECT_EQ(d["pauseGame"], false);
        EXPECT_EQ(d["stopPlayer"], false);
        EXPECT_GT(d["staticSpeed"].get<double>(), 0);
    }
    EXPECT_GT(run.dumps[1]["score"].get<int>(), 0);
    EXPECT_EQ(CountLines(run.log, "Pause Game(Android)."), 0);
}

// Seed 5 left alone crashes and ends; from then on the road is still: no wave, no speed-up, the same picture.
TEST(RunFaults, AfterACrashTheRoadStaysStill) {
    Session s{"still", {kPlayAt1}, 60, 5, "--offline", {}};
    const fs::path shots = fs::temp_directory_path() / ("quobble-still-" + std::to_string(getpid()));
    fs::create_directories(shots);
    for (int t = 5; t < 60; t += 5) {
        s.script.push_back(Step(t, R"("do": "dump")"));
        s.script.push_back(
            Step(t, R"("do": "shot", "file": ")" + (shots / (std::to_string(t) + ".png")).string() + "\""));
    }
    const Outcome run = RunGame(s);
    ASSERT_EQ(run.status, 0);
    int ended = -1;
    for (size_t i = 0; i < run.dumps.size() && ended < 0; ++i)
        if (run.dumps[i]["screen"] == "end") ended = 5 + 5 * static_cast<int>(i);
    ASSERT_GT(ended, 0) << "the unsteered run never ended";
    ASSERT_LE(ended, 40);
    // From one shot after the end screen showed: its window has slid in by then.
    const std::string first = ReadFile(shots / (std::to_string(ended + 5) + ".png"));
    EXPECT_FALSE(first.empty());
    for (int t = ended + 5; t < 60; t += 5) {
        const json& d = run.dumps[static_cast<size_t>((t - 5) / 5)];
        EXPECT_EQ(d["staticSpeed"], 0.0) << "at " << t;
        EXPECT_EQ(d["screen"], "end") << "at " << t;
        EXPECT_TRUE(ReadFile(shots / (std::to_string(t) + ".png")) == first) << "the picture changed at " << t;
    }
    fs::remove_all(shots);
}

// Two launches on one data folder, each playing one run to its end screen: the second launch's menu knows the best
// score from the first, and the end screens count 1, then 2.
TEST(RunFaults, BestScoreAndDeathsCarryOverToTheNextLaunch) {
    const fs::path data = fs::temp_directory_path() / ("quobble-launches-" + std::to_string(getpid()));
    fs::remove_all(data);
    auto launch = [&](const char* name) {
        Session s{name, {Step(0.5, R"("do": "dump")"), kPlayAt1}, 40, 1, "--offline --dump-store", data};
        for (auto& d : DumpsEvery(2, 40, 1))
            s.script.push_back(d);
        return RunGame(s);
    };
    const Outcome first = launch("first");
    ASSERT_EQ(first.status, 0);
    const json& store = first.dumps.back();
    ASSERT_EQ(first.dumps[first.dumps.size() - 2]["screen"], "end");
    ASSERT_GT(store["Highscore"].get<int>(), 0);
    EXPECT_EQ(store["Deaths"], 1);

    const Outcome second = launch("second");
    ASSERT_EQ(second.status, 0);
    EXPECT_EQ(second.dumps.front()["screen"], "menu");
    EXPECT_EQ(second.dumps.front()["highscore"], store["Highscore"]);
    EXPECT_EQ(second.dumps.back()["Deaths"], 2);
    fs::remove_all(data);
}
