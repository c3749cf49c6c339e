#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameScene.h"
#include "SilentAudio.h"
#include "anim/Clips.h"
#include "audio/Audio.h"
#include "core/Game.h"
#include "economy/ChallengesCompleted.h"
#include "economy/Tools.h"
#include "engine/Engine.h"
#include "scene/SceneObject.h"
#include "storage/Store.h"
#include "ui/MenuState.h"
#include "ui/StartMenu.h"
#include "widgets/Button.h"
#include "widgets/Image.h"
#include "widgets/TextLabel.h"

using namespace quobble;

namespace {

using quobble::test::CoreFixtures;
using quobble::test::GameScene;

constexpr const char* kCompleted = "Audio/Completed.wav";

// The tracker, the score label, the run, the screen changer and the challenge-completed panel.
const char* kScene = R"([
  {"name": "Start", "components": [{"type": "Tools"}]},
  {"name": "Score", "components": [{"type": "TextLabel"}, {"type": "Score"}]},
  {"name": "ScreenChanger", "components": [{"type": "ScreenChanger"},
    {"type": "Clips", "clips": [{"name": "ToStart", "length": 0.1}, {"name": "ToEnd", "length": 0.5}]}]},
  {"name": "Game", "components": [{"type": "Game"}]},
  {"name": "Challenge Completed", "components": [{"type": "ChallengesCompleted"}, {"type": "MenuState"},
    {"type": "Clips", "clips": [{"name": "MenuGrow", "length": 0.3}, {"name": "MenuShrink", "length": 0.2}]}],
   "children": [
    {"name": "Dim"},
    {"name": "Window", "children": [
      {"name": "Background", "children": [
        {"name": "Name", "components": [{"type": "TextLabel"}]},
        {"name": "Description", "components": [{"type": "TextLabel"}]}]},
      {"name": "Image Background", "children": [{"name": "Image", "components": [{"type": "Image"}]}]},
      {"name": "Close", "components": [{"type": "Button", "onClick": [{"target": "Challenge Completed", "message": "Close"}]}]}]}]}])";

// The target is written into the description, so a row with score 3 reads "Do it 3 times."; the
// panel test relies on that text.
Challenge Row(std::string name, int score) {
    Challenge c;
    c.name = std::move(name);
    c.description = "Do it " + std::to_string(score) + " times.";
    // Built from c.name because the parameter has already been moved from.
    c.image = "Challenges/" + c.name + ".svg";
    c.score = score;
    return c;
}

// Two rows share the name "Great Driver!" with different targets, 10 at position 0 and 2 at
// position 2, so a test can tell selection by position from selection by name.
Data Record() {
    Data d;
    d.active.sounds = true;
    d.settings.showLogs = true;
    d.sounds.completed = kCompleted;
    d.challenges = {Row("Great Driver!", 10), Row("My Money!", 3), Row("Great Driver!", 2)};
    return d;
}

// One game with the challenge scene in it. Load() replaces the scene with a fresh one but leaves
// the audio backend in place, so sounds can be counted across loads.
class ChallengeRun {
public:
    ChallengeRun() : s(CoreFixtures(Record())) {
        auto audio = std::make_unique<qb::SilentAudio>();
        // The plain pointer must be taken before the move, which leaves audio null; the audio
        // system owns the backend from then on.
        sounds = audio.get();
        qb::Audio::SetBackend(std::move(audio));
        Load();
    }
    ~ChallengeRun() { qb::Audio::SetBackend(nullptr); }
    void Load() {
        s.engine().Adopt(std::make_unique<qb::Scene>("Test"));
        s.AddRoots(nlohmann::json::parse(kScene));
        // One frame runs the new objects before a test looks at them.
        s.Frame();
    }
    // Counts completions by their sound, which works only while the record has sounds switched on
    // and names kCompleted as the completed sound.
    int Completions() const {
        int n = 0;
        for (const auto& p : sounds->played())
            if (p.path == kCompleted) ++n;
        return n;
    }
    GameScene s;
    // Borrowed from the audio system; good only until the destructor replaces the backend.
    qb::SilentAudio* sounds = nullptr;
};

// Events count only for the challenge the player selected, by its position, and only in a challenge run.
TEST(ChallengeProgress, CountsOnlyTheSelectedChallengeInAChallengeRun) {
    struct Case {
        const char* what;
        bool challengeMode;
        int challengeNumber;
        const char* event;
        int counted;
    };
    const Case cases[] = {
        {"the selected one", true, 0, "Great Driver!", 4},
        {"another challenge's event", true, 1, "Great Driver!", 0},
        {"the same name at the selected position", true, 2, "Great Driver!", 4},
        {"no challenge run", false, 0, "Great Driver!", 0},
        {"nothing selected", true, -1, "Great Driver!", 0},
        {"a name without a row", true, 0, "Great Driver", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChallengeRun run;
        Tools::challengeMode = c.challengeMode;
        Tools::challengeNumber = c.challengeNumber;
        // One event worth 2 and two of the default 1 make 4 when they count. At position 2 the
        // target is 2, so the first event already reaches it and the count still goes on to 4.
        Tools::ChallengeIncrease(c.event, 2);
        Tools::ChallengeIncrease(c.event);
        Tools::ChallengeIncrease(c.event);
        EXPECT_EQ(Tools::challengeScore, c.counted);
        // In a challenge run the label has to show the count even when nothing was counted, which
        // gives "0". Outside one the label is not compared.
        if (c.challengeMode) {
            EXPECT_EQ(run.s.Find("Score")->Get<qb::TextLabel>()->text, std::to_string(c.counted));
        }
    }
}

// The event that brings the count to the target completes the challenge, once; counting goes on past it.
TEST(ChallengeProgress, CompletesOnceWhenTheCountReachesTheTarget) {
    ChallengeRun run;
    Tools::challengeMode = true;
    Tools::challengeNumber = 0;
    auto* label = run.s.Find("Score")->Get<qb::TextLabel>();
    // Nine events leave the count one short of the target of 10, so nothing may be marked as
    // completed yet.
    for (int i = 1; i <= 9; ++i)
        Tools::ChallengeIncrease("Great Driver!");
    EXPECT_FALSE(Tools::completed);
    EXPECT_EQ(qb::Store::GetInt("Great Driver!"), 0);
    Tools::ChallengeIncrease("Great Driver!");
    EXPECT_TRUE(Tools::completed);
    // Under the challenge's name the store keeps a 1 for completed, not the count of 10.
    EXPECT_EQ(qb::Store::GetInt("Great Driver!"), 1);
    EXPECT_EQ(qb::Store::GetInt("ChallengesMark"), 1);
    EXPECT_EQ(run.Completions(), 1);
    EXPECT_FLOAT_EQ(label->color.g, 0.92156863f) << "the score turns yellow";
    // The eleventh event raises the count to 11, but the sound and the log line must stay at one
    // each.
    Tools::ChallengeIncrease("Great Driver!");
    EXPECT_EQ(Tools::challengeScore, 11);
    EXPECT_EQ(run.Completions(), 1);
    EXPECT_EQ(GameScene::LogCount("<b>(Challenges)</b> Challenge \"Great Driver!\" Completed"), 1);
}

// A scene load starts the count afresh unless it continues the run; the completion is this run's only.
TEST(ChallengeProgress, ASceneLoadStartsTheCountAgainUnlessTheRunContinues) {
    for (bool continued : {false, true}) {
        SCOPED_TRACE(continued ? "continued" : "new run");
        ChallengeRun run;
        Tools::challengeMode = true;
        Tools::challengeNumber = 1;
        for (int i = 0; i < 3; ++i)
            Tools::ChallengeIncrease("My Money!");
        // Without a completed challenge here, finding completed false after the load would prove
        // nothing.
        ASSERT_TRUE(Tools::completed);
        // Has to be set before Load(), since the load decides by it whether the count of 3 is kept
        // or goes back to 0.
        Game::continueGame = continued;
        run.Load();
        EXPECT_EQ(Tools::challengeScore, continued ? 3 : 0);
        EXPECT_FALSE(Tools::completed);
        EXPECT_TRUE(Tools::challengeMode);
    }
}

// Leaving for the menu ends a challenge run; a restart keeps it.
TEST(ChallengeProgress, OnlyAReturnToTheMenuEndsChallengeMode) {
    for (bool restarted : {false, true}) {
        ChallengeRun run;
        Tools::challengeMode = true;
        StartMenu::restarted = restarted;
        Tools::RestartGame();
        EXPECT_EQ(Tools::challengeMode, restarted);
        // No frame runs after RestartGame, so the requested scene is still pending and can be seen
        // here in both cases.
        EXPECT_FALSE(run.s.engine().pendingScene().empty()) << "the scene reloads";
    }
}

// A crash in a completed challenge run opens the panel with the challenge; its control closes it and ends the run.
TEST(ChallengeCompletedPanel, ShowsTheChallengeAndItsCloseEndsTheRun) {
    ChallengeRun run;
    Tools::challengeMode = true;
    Tools::challengeNumber = 1;
    // Three events reach the target of "My Money!", so the run is already completed when Dead() is
    // called; that is what brings up the panel.
    for (int i = 0; i < 3; ++i)
        Tools::ChallengeIncrease("My Money!");
    Game::Dead();
    qb::SceneObject* window = run.s.Find("Challenge Completed/Window");
    EXPECT_EQ(window->Find("Background/Name")->Get<qb::TextLabel>()->text, "My Money!");
    EXPECT_EQ(window->Find("Background/Description")->Get<qb::TextLabel>()->text, "Do it 3 times.");
    EXPECT_EQ(window->Find("Image Background/Image")->Get<qb::Image>()->sprite(), "Challenges/My Money!.svg");
    auto* panel = run.s.Find("Challenge Completed")->Get<MenuState>();
    EXPECT_TRUE(panel->isOpen());
    EXPECT_EQ(run.s.Find("Challenge Completed")->Get<qb::Clips>()->currentClip(), "MenuGrow");
    EXPECT_EQ(run.Completions(), 1) << "the panel plays no sound of its own";
    EXPECT_EQ(GameScene::LogCount("Screen transition: ToEnd"), 0) << "the run waits on the panel";

    // A second outlasts the 0.3 s MenuGrow clip, so the clicks come when the panel has fully
    // opened.
    run.s.Run(1);
    window->Find("Close")->Get<qb::Button>()->Click();
    // A second click on the closing panel must not start another transition: the count of ToEnd
    // stays at 1.
    window->Find("Close")->Get<qb::Button>()->Click();
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(GameScene::LogCount("Screen transition: ToEnd"), 1);
}

}  // namespace
