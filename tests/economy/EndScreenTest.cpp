#include <gtest/gtest.h>

#include <vector>

#include "GameScene.h"
#include "economy/DeadMenu.h"
#include "scene/SceneObject.h"
#include "storage/Store.h"

using namespace quobble;

namespace {

using quobble::test::GameScene;

// The menu and the end screen as the main scene holds them: the end screen's dead menu is off until a run ends.
const char* kMenuAndEnd = R"({"name": "Screens", "children": [
  {"name": "Menu", "components": [{"type": "MainMenu", "dead": "End"}]},
  {"name": "End", "active": false, "components": [{"type": "End", "deadMenu": "End"}, {"type": "DeadMenu"}]}]})";

// Every end screen counts from the stored count, whichever launch or scene load stored it; the third returns to 0.
TEST(DeadMenuDeaths, EveryEndScreenCountsOnFromTheStoredCount) {
    struct Case {
        int stored;
        int after;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{2, 0}}) {
        GameScene s;
        qb::Store::SetInt("Deaths", c.stored);
        qb::SceneObject* root = s.Build(nlohmann::json::parse(kMenuAndEnd));
        s.Frame();
        qb::SceneObject* end = root->Find("End");
        EXPECT_EQ(end->Get<DeadMenu>()->deaths, c.stored) << "the menu copies the stored count";
        end->SetActive(true);
        s.Frame();
        EXPECT_EQ(qb::Store::GetInt("Deaths"), c.after) << "stored " << c.stored;
        EXPECT_EQ(end->Get<DeadMenu>()->deaths, c.after) << "stored " << c.stored;
    }
}

}  // namespace
