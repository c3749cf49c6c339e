#include "app/ScriptRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptedInput.h"
#include "app/Script.h"
#include "input/Input.h"
#include "platform/SceneHarness.h"
#include "widgets/Button.h"
#include "widgets/Canvas.h"
#include "widgets/Image.h"

namespace {

std::vector<quobble::ScriptStep> Steps(const std::vector<std::string>& lines) {
    std::vector<quobble::ScriptStep> steps;
    int n = 0;
    for (const auto& line : lines) {
        quobble::ScriptStep s;
        std::string error;
        EXPECT_TRUE(quobble::ParseScriptLine(line, ++n, s, error)) << error;
        steps.push_back(s);
    }
    return steps;
}

// A click that waits for its target taps once a tap can reach it (it shows, and nothing lies over it), and the steps
// after it keep their spacing from then; one whose target never comes within its wait fails as a plain click does.
TEST(ScriptRunner, AWaitingClickTapsWhenItsTargetShowsAndTheLaterStepsWaitWithIt) {
    struct Case {
        double shownAt;    // -1: never
        double coveredTo;  // something lies over it until then
        double tapAt;      // -1: never
        double dumpAt;
        bool fails;
    };
    for (const Case c : {Case{0.5, 0, 0.5, 0.6, false}, Case{0, 0, 0.1, 0.2, false}, Case{-1, 0, -1, -1, true},
                         Case{0, 0.7, 0.7, 0.8, false}}) {
        SCOPED_TRACE(std::to_string(c.shownAt) + " " + std::to_string(c.coveredTo));
        qb::Input::Reset();
        qb::Input::SetScreenSize(540, 960);
        qb::test::SceneHarness h;
        qb::SceneObject* canvas = h.Add("Canvas");
        canvas->Add<qb::Canvas>();
        qb::SceneObject* later = h.Add("Later", canvas);
        later->Add<qb::Image>()->size = {200, 100};
        later->Add<qb::Button>();
        later->SetActive(c.shownAt == 0);
        qb::SceneObject* cover = h.Add("Cover", canvas);
        cover->Add<qb::Image>()->size = {1080, 1920};
        cover->SetActive(c.coveredTo > 0);
        quobble::ScriptRunner runner(
            Steps({R"({"t":0.1,"do":"click","target":"Later","wait":1})", R"({"t":0.2,"do":"dump"})"}));
        qb::ScriptedInput input;
        double tapped = -1, dumped = -1;
        bool failed = false;
        for (int i = 1; i <= 200 && !failed; ++i) {
            const double now = i * 0.05;
            if (c.shownAt > 0 && now >= c.shownAt - 1e-9) later->SetActive(true);
            if (now >= c.coveredTo - 1e-9) cover->SetActive(false);
            failed = !runner.RunDue(&h.scene(), input, now);
            if (tapped < 0 && !input.idle()) tapped = now;
            if (dumped < 0 && runner.TakeDump()) dumped = now;
        }
        EXPECT_EQ(failed, c.fails);
        EXPECT_NEAR(tapped, c.tapAt, 1e-9);
        EXPECT_NEAR(dumped, c.dumpAt, 1e-9);
    }
    qb::Input::Reset();
}

TEST(Script, AWaitIsSecondsForAClickOrATyping) {
    quobble::ScriptStep s;
    std::string e;
    ASSERT_TRUE(quobble::ParseScriptLine(R"({"t":1,"do":"click","target":"Skip","wait":20})", 1, s, e)) << e;
    EXPECT_EQ(s.wait, 20);
    for (const char* bad :
         {R"({"t":1,"do":"click","target":"Skip","wait":-1})", R"({"t":1,"do":"click","target":"Skip","wait":"soon"})",
          R"({"t":1,"do":"click","target":"Skip","wait":100000})", R"({"t":1,"do":"swipe","dir":"up","wait":2})"})
        EXPECT_FALSE(quobble::ParseScriptLine(bad, 1, s, e)) << bad;
}

}  // namespace
