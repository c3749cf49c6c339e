#include "app/ScriptRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptedInput.h"
#include "app/Script.h"
#include "platform/SceneHarness.h"
#include "widgets/Button.h"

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

// A click that waits for its target taps once the target shows, and the steps after it keep their spacing from then;
// one whose target never shows within its wait fails as a plain click does.
TEST(ScriptRunner, AWaitingClickTapsWhenItsTargetShowsAndTheLaterStepsWaitWithIt) {
    struct Case {
        double shownAt;  // -1: never
        double tapAt;    // -1: never
        double dumpAt;
        bool fails;
    };
    for (const Case c : {Case{0.5, 0.5, 0.6, false}, Case{0, 0.1, 0.2, false}, Case{-1, -1, -1, true}}) {
        qb::test::SceneHarness h;
        qb::SceneObject* later = h.Add("Later");
        later->Add<qb::Button>();
        later->SetActive(c.shownAt == 0);
        quobble::ScriptRunner runner(
            Steps({R"({"t":0.1,"do":"click","target":"Later","wait":1})", R"({"t":0.2,"do":"dump"})"}));
        qb::ScriptedInput input;
        double tapped = -1, dumped = -1;
        bool failed = false;
        for (int i = 1; i <= 200 && !failed; ++i) {
            const double now = i * 0.05;
            if (c.shownAt > 0 && now >= c.shownAt - 1e-9) later->SetActive(true);
            failed = !runner.RunDue(&h.scene(), input, now);
            if (tapped < 0 && !input.idle()) tapped = now;
            if (dumped < 0 && runner.TakeDump()) dumped = now;
        }
        EXPECT_EQ(failed, c.fails) << c.shownAt;
        EXPECT_NEAR(tapped, c.tapAt, 1e-9) << c.shownAt;
        EXPECT_NEAR(dumped, c.dumpAt, 1e-9) << c.shownAt;
    }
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
