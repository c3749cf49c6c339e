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

// A tap, swipe or key acts only on the top-most layer that is shown and settled: the whole game, headless, one
// session a case, each with what is on top, the input given then, and what it does (or does not do).

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using qb::test::CountLines;
using qb::test::DumpsEvery;
using qb::test::Outcome;
using qb::test::RunGame;
using qb::test::Session;
using qb::test::Step;

constexpr double kPlay = 1;  // the returning player's menu has come in by then
constexpr double kFrame = 1.0 / 60;

std::string Click(double t, const std::string& target) {
    // Optional: a control that cannot act is then only logged, and the case says what that means.
    return Step(t, R"("do": "click", "optional": true, "target": ")" + target + "\"");
}
std::string Back(double t) {
    return Step(t, R"("do": "back")");
}
std::string Dump(double t) {
    return Step(t, R"("do": "dump")");
}
std::string Type(double t, const std::string& text) {
    return Step(t, R"("do": "type", "target": "Username", "text": ")" + text + "\"");
}

bool Has(const json& list, const std::string& name) {
    for (const auto& n : list)
        if (n == name) return true;
    return false;
}

// The first dump time, from `from` every `step`, at which `seen` holds; 0 when it never does.
double FirstTime(const Outcome& run, double from, double step, const std::function<bool(const json&)>& seen) {
    for (size_t i = 0; i < run.dumps.size(); ++i)
        if (seen(run.dumps[i])) return from + step * static_cast<double>(i);
    return 0;
}

// Play, then nobody steers: the shipped record's continueChance is 1, so the first crash offers a continue.
Session Unsteered(const std::string& name, std::vector<std::string> steps, double seconds) {
    Session s{name, {Step(kPlay, R"("do": "click", "target": "Play")")}, seconds, 1, "", {}};
    s.script.insert(s.script.end(), steps.begin(), steps.end());
    return s;
}

// When the unsteered run's offer has opened (its first dump every quarter second that shows it).
double OfferAt() {
    static const double at = [] {
        Session probe = Unsteered("offer-probe", DumpsEvery(kPlay + 0.25, 30, 0.25), 30);
        return FirstTime(RunGame(probe), kPlay + 0.25, 0.25,
                         [](const json& d) { return Has(d["openPanels"], "Continue Panel"); });
    }();
    return at;
}

// A continue taken at once: the frames from the tap on, dumped every frame until the resumed run drives.
struct ContinueTaken {
    double tap = 0;        // the tap on Continue
    double videoGone = 0;  // the first frame without the video on the screen
    double paid = 0;       // the first frame the continue has been paid
};
const ContinueTaken& Continued() {
    static const ContinueTaken taken = [] {
        ContinueTaken c;
        c.tap = OfferAt() + 0.5;
        std::vector<std::string> steps = {Click(c.tap, "Continue")};
        for (auto& d : DumpsEvery(c.tap, c.tap + 6, kFrame))
            steps.push_back(d);
        const Outcome run = RunGame(Unsteered("continue-probe", steps, c.tap + 6));
        bool shown = false;
        for (size_t i = 0; i < run.dumps.size(); ++i) {
            const double t = c.tap + kFrame * static_cast<double>(i);
            shown = shown || Has(run.dumps[i]["ads"], "video");
            if (shown && !c.videoGone && !Has(run.dumps[i]["ads"], "video")) c.videoGone = t;
            if (!c.paid && run.dumps[i]["firstDeath"] == false) c.paid = t;
        }
        return c;
    }();
    return taken;
}

// The shipped game with the first challenge ("Great Driver!") reached at two newspapers, and the time its run's
// challenge-completed panel opens after the crash.
fs::path QuickChallenge() {
    static const fs::path dir = qb::test::ResourcesWithRecord(
        fs::temp_directory_path() / ("quobble-layers-challenge-" + std::to_string(getpid())),
        [](json& record) { record["challenges"][0]["score"] = 2; });
    return dir;
}
Session ChallengeRun(const std::string& name, std::vector<std::string> steps, double seconds) {
    Session s{
        name,
        {Step(1, R"("do": "click", "target": "Challenges")"), Step(2, R"("do": "click", "target": "Great Driver!")"),
         Step(3, R"("do": "click", "target": "StartChallenge")")},
        seconds,
        1,
        "",
        {},
        QuickChallenge()};
    s.script.insert(s.script.end(), steps.begin(), steps.end());
    return s;
}
double CompletedAt() {
    static const double at = FirstTime(RunGame(ChallengeRun("challenge-probe", DumpsEvery(4, 60, 0.25), 60)), 4, 0.25,
                                       [](const json& d) { return Has(d["openPanels"], "Challenge Completed"); });
    return at;
}

// The menu of a player who saved a name and has today's daily gift still to take: it opens over the menu.
Session GiftDue(const std::string& name, std::vector<std::string> steps) {
    Session s{name, std::move(steps), 0, 1, "", {}};
    s.returning = false;
    return s;
}

// A timed gift still locked, so its panel offers it early for a video; and that video asked for, with the state
// every quarter second from 2 s.
void StoreWith(const fs::path& data, const std::function<void()>& set) {
    qb::Store::Open(data);
    set();
    qb::Store::Close();
}
void LockedGift(const fs::path& data) {
    StoreWith(data, [] { qb::Store::SetFloat("GiftTimer", 600); });
}
std::vector<std::string> GiftVideo() {
    std::vector<std::string> steps = {Step(1, R"("do": "click", "target": "Gifts")"),
                                      Step(1.6, R"("do": "click", "target": "AdReward")")};
    for (auto& d : DumpsEvery(2, 10, 0.25))
        steps.push_back(d);
    return steps;
}

// The first badge of the grid, named after the record's first achievement.
std::string FirstAchievement() {
    std::ifstream in(fs::path(QUOBBLE_RESOURCES_DIR) / "Data/Data.json");
    return json::parse(in)["achievements"][0]["name"];
}

struct Case {
    const char* onTop;
    const char* input;
    std::function<Session()> session;
    std::function<void(const Outcome&)> expect;
    std::function<void(const fs::path&)> prepare = {};
};

const char* const kExitLine = "<b>(Main Menu)</b> Exit Game(Android/WebGL/PC/Editor).";
const char* const kPauseLine = "<b>(Pause)</b> Pause Game(Android).";

void NoPause(const Outcome& run) {
    EXPECT_EQ(CountLines(run.log, kPauseLine), 0);
    for (const json& d : run.dumps) {
        EXPECT_EQ(d["pauseGame"], false);
        EXPECT_FALSE(Has(d["openPanels"], "Pause Panel")) << d["openPanels"];
    }
}
void NoMenuDialog(const Outcome& run) {
    EXPECT_EQ(CountLines(run.log, kExitLine), 0);
    for (const json& d : run.dumps) {
        EXPECT_FALSE(Has(d["openPanels"], "Rate Panel")) << d["openPanels"];
        EXPECT_FALSE(Has(d["openPanels"], "Exit Panel")) << d["openPanels"];
    }
}

// The run that Play alone starts (seed 2), two seconds in: vehicle 0, at its speed.
const json& PlainStart() {
    static const json state = [] {
        Session s{"plain-start", {Step(kPlay, R"("do": "click", "target": "Play")"), Dump(3)}, 0, 2, "", {}};
        return RunGame(s).dumps.at(0);
    }();
    return state;
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    // 1. An arrow of the garage during the transition into the game picks no other vehicle for the run.
    for (const char* arrow : {"Previous", "Next"})
        cases.push_back(
            {"the transition into the game", arrow,
             [arrow] {
                 return Session{
                     "arrow", {Step(kPlay, R"("do": "click", "target": "Play")"), Click(kPlay + 0.2, arrow), Dump(3)},
                     0,       2,
                     "",      {}};
             },
             [](const Outcome& run) {
                 const json& d = run.dumps.at(0);
                 EXPECT_EQ(d["selectedVehicle"], 0);
                 EXPECT_EQ(d["staticSpeed"], PlainStart()["staticSpeed"]);
                 EXPECT_EQ(d["screen"], "game");
             }});
    // 2. Nor does a menu button or the back key open anything over the road coming in.
    for (const char* button : {"Settings", "Achievements"})
        cases.push_back({"the transition into the game", button,
                         [button] {
                             return Unsteered("menu-button", {Click(kPlay + 0.2, button), Dump(2), Dump(4)}, 0);
                         },
                         [](const Outcome& run) {
                             for (const json& d : run.dumps)
                                 EXPECT_TRUE(d["openPanels"].empty()) << d["openPanels"];
                             EXPECT_GT(run.dumps.at(1)["score"].get<int>(), 0) << "the run drives on";
                         }});
    cases.push_back({"the transition into the game", "back",
                     [] {
                         return Unsteered("back-into-game", {Back(kPlay + 0.2), Dump(2), Dump(3)}, 0);
                     },
                     [](const Outcome& run) {
                         NoMenuDialog(run);
                         NoPause(run);
                         for (const json& d : run.dumps)
                             EXPECT_TRUE(d["openPanels"].empty()) << d["openPanels"];
                     }});
    // 3. The back key pauses only the running road.
    cases.push_back(
        {"the continue offer", "back",
         [] {
             const double offer = OfferAt();
             return Unsteered("back-offer", {Back(offer + 0.5), Dump(offer + 1.5), Dump(offer + 13)}, offer + 13.5);
         },
         [](const Outcome& run) {
             NoPause(run);
             EXPECT_EQ(run.dumps.at(0)["openPanels"], json::array({"Continue Panel"}));
             EXPECT_EQ(run.dumps.at(1)["screen"], "end") << "the countdown ran on";
         }});
    cases.push_back({"the challenge-completed panel", "back",
                     [] {
                         const double done = CompletedAt();
                         return ChallengeRun("back-challenge", {Back(done + 0.5), Dump(done + 1.5)}, done + 2);
                     },
                     [](const Outcome& run) {
                         NoPause(run);
                         EXPECT_TRUE(Has(run.dumps.at(0)["openPanels"], "Challenge Completed"))
                             << run.dumps.at(0)["openPanels"];
                     }});
    cases.push_back({"the slide to the end screen", "back",
                     [] {
                         const double offer = OfferAt();
                         return Unsteered("back-to-end",
                                          {Click(offer + 0.5, "Skip"), Back(offer + 0.5 + 3 * kFrame), Dump(offer + 2)},
                                          offer + 2.5);
                     },
                     [](const Outcome& run) {
                         NoPause(run);
                         EXPECT_EQ(run.dumps.at(0)["screen"], "end");
                     }});
    cases.push_back({"the continue's rewarded video", "back",
                     [] {
                         const ContinueTaken& c = Continued();
                         return Unsteered("back-video",
                                          {Click(c.tap, "Continue"), Back((c.tap + c.videoGone) / 2),
                                           Dump(c.videoGone + 0.5), Dump(c.paid + 3)},
                                          c.paid + 3.5);
                     },
                     [](const Outcome& run) {
                         NoPause(run);
                         EXPECT_EQ(run.dumps.at(1)["firstDeath"], false) << "the continue was paid";
                         EXPECT_EQ(run.dumps.at(1)["screen"], "game");
                     }});
    // 4. In the menu the back key opens a dialog only with nothing over the menu.
    cases.push_back(
        {"the NEW RIDE! presentation", "back",
         [] {
             return Session{"back-new-ride", {Click(2, "Next"), Click(3.6, "Buy"), Back(4.6), Dump(5)}, 0, 1, "", {}};
         },
         [](const Outcome& run) {
             NoMenuDialog(run);
             EXPECT_EQ(run.dumps.at(0)["coins"], 0) << "bought";
         },
         [](const fs::path& data) { StoreWith(data, [] { qb::Store::SetInt("Wallet", 100); }); }});
    // The timed gift taken early for a video, its reward collected, and a second video asked for.
    cases.push_back({"a rewarded video of the timed gift", "back",
                     [] {
                         const Session probe{"gift-probe", GiftVideo(), 10, 1, "", {}};
                         const double paid = FirstTime(RunGame(probe, LockedGift), 2, 0.25,
                                                       [](const json& d) { return Has(d["openPanels"], "Rewards"); });
                         return Session{
                             "back-menu-video",
                             {Step(1, R"("do": "click", "target": "Gifts")"),
                              Step(1.6, R"("do": "click", "target": "AdReward")"), Click(paid + 0.6, "CollectReward"),
                              Click(paid + 1.3, "AdReward"), Back(paid + 2), Dump(paid + 2.5)},
                             0,
                             1,
                             "",
                             {}};
                     },
                     [](const Outcome& run) {
                         NoMenuDialog(run);
                         EXPECT_TRUE(Has(run.dumps.at(0)["ads"], "video"));
                     },
                     LockedGift});
    cases.push_back({"the reward pop-up of the daily gift", "back",
                     [] {
                         return GiftDue("back-reward", {Click(2, "DailyCollect"), Back(3), Dump(3.5)});
                     },
                     [](const Outcome& run) {
                         NoMenuDialog(run);
                         EXPECT_EQ(run.dumps.at(0)["openPanels"], json::array({"Rewards"}));
                     },
                     [](const fs::path& data) { qb::test::SaveName(data); }});
    cases.push_back({"the settings, after Reset then Cancel", "back",
                     [] {
                         return Session{
                             "back-settings",
                             {Click(1.5, "Settings"), Click(2.2, "Reset"), Click(2.9, "Cancel"), Back(3.6), Dump(4)},
                             0,
                             1,
                             "",
                             {}};
                     },
                     [](const Outcome& run) {
                         NoMenuDialog(run);
                         EXPECT_EQ(run.dumps.at(0)["openPanels"], json::array({"Settings Panel"}));
                     }});
    cases.push_back({"the badge grid, after a badge window closed", "back",
                     [] {
                         return Session{"back-badges",
                                        {Click(1.5, "Achievements"), Click(2.2, FirstAchievement()),
                                         Click(2.9, "CloseWindow"), Back(3.6), Dump(4)},
                                        0,
                                        1,
                                        "",
                                        {}};
                     },
                     [](const Outcome& run) {
                         NoMenuDialog(run);
                         EXPECT_EQ(run.dumps.at(0)["openPanels"], json::array({"Achievements Panel"}));
                     }});
    cases.push_back({"the exit dialog, after a low rating", "back",
                     [] {
                         return Session{"back-after-rating",
                                        {Back(1.5), Click(2.2, "Star1"), Click(2.6, "Rate"), Back(3.4), Dump(4)},
                                        0,
                                        1,
                                        "",
                                        {}};
                     },
                     [](const Outcome& run) {
                         EXPECT_EQ(CountLines(run.log, kExitLine), 1) << "the first press only";
                         EXPECT_EQ(run.dumps.at(0)["openPanels"], json::array({"Exit Panel"}));
                         EXPECT_EQ(run.dumps.at(0)["openMenu"], true);
                     }});
    // 5. "Not now" leads on to the exit dialog, storing nothing.
    cases.push_back({"the rating dialog", "\"Not now\", then back",
                     [] {
                         return Session{"not-now",
                                        {Back(1.5), Click(2.2, "Later"), Dump(2.8), Back(3), Dump(3.5)},
                                        0,
                                        1,
                                        "--offline --dump-store",
                                        {}};
                     },
                     [](const Outcome& run) {
                         ASSERT_EQ(run.dumps.size(), 3u);
                         EXPECT_EQ(run.dumps[0]["openPanels"], json::array({"Exit Panel"}));
                         EXPECT_EQ(run.dumps[1]["openPanels"], json::array({"Exit Panel"}));
                         EXPECT_EQ(CountLines(run.log, kExitLine), 1);
                         EXPECT_FALSE(run.dumps[2].contains("RateGame")) << "the next start may ask again";
                     }});
    // 6. An offer takes one answer.
    cases.push_back(
        {"the continue offer whose countdown has run out", "Continue",
         [] {
             const double offer = OfferAt();
             // The first frame of the slide to the end screen, found from the state.
             std::vector<std::string> probe = DumpsEvery(offer + 9, offer + 12, kFrame);
             const double end = FirstTime(RunGame(Unsteered("end-probe", probe, offer + 12)), offer + 9, kFrame,
                                          [](const json& d) { return d["screen"] == "end"; });
             return Unsteered("continue-too-late", {Click(end - 0.15, "Continue"), Dump(end + 1)}, end + 1.5);
         },
         [](const Outcome& run) {
             EXPECT_EQ(CountLines(run.log, "no active, interactable object 'Continue'"), 1)
                 << "the button shows it cannot act";
             EXPECT_EQ(CountLines(run.log, "video playing"), 0);
             EXPECT_EQ(run.dumps.at(0)["screen"], "end");
         }});
    cases.push_back({"the continue offer whose video has finished", "Continue again",
                     [] {
                         const ContinueTaken& c = Continued();
                         return Unsteered(
                             "continue-twice",
                             {Click(c.tap, "Continue"), Click(c.videoGone + 2 * kFrame, "Continue"), Dump(c.paid + 5)},
                             c.paid + 5.5);
                     },
                     [](const Outcome& run) {
                         EXPECT_EQ(CountLines(run.log, "no active, interactable object 'Continue'"), 1);
                         EXPECT_EQ(CountLines(run.log, "video playing"), 1);
                         EXPECT_EQ(run.dumps.at(0)["firstDeath"], false) << "the watched video paid";
                         EXPECT_EQ(run.dumps.at(0)["screen"], "game");
                     }});
    cases.push_back({"the continue offer in the frame it is paid", "Continue again",
                     [] {
                         const ContinueTaken& c = Continued();
                         std::vector<std::string> steps = {Click(c.tap, "Continue"), Click(c.paid, "Continue")};
                         for (auto& d : DumpsEvery(c.paid, c.paid + 5, 0.25))
                             steps.push_back(d);
                         return Unsteered("continue-at-pay", steps, c.paid + 5.5);
                     },
                     [](const Outcome& run) {
                         EXPECT_EQ(CountLines(run.log, "video playing"), 1);
                         for (const json& d : run.dumps)
                             EXPECT_FALSE(Has(d["ads"], "video")) << "over the run";
                         EXPECT_EQ(run.dumps.back()["screen"], "game");
                     }});
    // 7. A name must hold a visible letter.
    for (const char* name : {"", "   ", "\u3000\u200B"})
        cases.push_back({"the user-name panel", "SaveUsername",
                         [name] {
                             Session s{"blank-name",
                                       {Type(1, name), Click(1.2, "SaveUsername"), Dump(2), Dump(3)},
                                       0,
                                       1,
                                       "--offline --dump-store",
                                       {}};
                             s.returning = false;
                             return s;
                         },
                         [](const Outcome& run) {
                             ASSERT_EQ(run.dumps.size(), 3u);
                             EXPECT_EQ(run.dumps[1]["scene"], "Quobble") << "no tutorial";
                             EXPECT_EQ(run.dumps[1]["openPanels"], json::array({"Username Panel"}));
                             EXPECT_EQ(CountLines(run.log, "Player Username was set"), 0);
                             EXPECT_FALSE(run.dumps[2].contains("Username"));
                         }});
    return cases;
}

TEST(InputLayers, OnlyTheTopMostSettledLayerTakesTheInput) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(std::string(c.onTop) + " on top, " + c.input);
        const Outcome run = RunGame(c.session(), c.prepare);
        ASSERT_EQ(run.status, 0);
        ASSERT_FALSE(run.dumps.empty());
        c.expect(run);
    }
}

}  // namespace
