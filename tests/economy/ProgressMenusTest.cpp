#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EconomyScene.h"
#include "economy/Rewards.h"
#include "economy/Tools.h"
#include "economy/Wallet.h"
#include "scene/SceneObject.h"
#include "storage/Store.h"
#include "widgets/Button.h"
#include "widgets/Image.h"
#include "widgets/LayoutRect.h"

using namespace quobble;
using quobble::test::EconomyScene;
using quobble::test::GiftRecord;

namespace {

// Indexed from zero while the record counts stars from one: entry 4 has 4 % 3 + 1 = 2 stars and
// shows kStars[1].
const char* kStars[] = {"Sprites/Progress/StarOne.svg", "Sprites/Progress/StarTwo.svg",
                        "Sprites/Progress/StarThree.svg"};

// A record of n achievements ("A0", "A1", ...: stars 1 to 3 in turn, each reached at 10 + i) and m challenges ("C0",
// ...: the odd ones without a reward), with the menus' sprites.
Data ProgressRecord(int achievements, int challenges) {
    Data d = GiftRecord();
    d.achievements.clear();
    d.active.challenges = true;
    for (int i = 0; i < achievements; ++i) {
        const std::string n = "A" + std::to_string(i);
        d.achievements.push_back({n, n + "Active.svg", n + "Done.svg", "Do " + n, i % 3 + 1, 10 + i, true});
    }
    for (int i = 0; i < challenges; ++i) {
        const std::string n = std::string("C") + std::to_string(i);
        d.challenges.push_back({n + ".svg", n, "About " + n, 5, i % 2 == 0, 40 + i});
    }
    d.sprites = {{kStars[0], kStars[1], kStars[2]}, "Active.svg", "Complete.svg", "Reward.svg"};
    return d;
}

std::string Sprite(qb::SceneObject* o) {
    return o->Get<qb::Image>()->sprite();
}

// Brings up both menus with the reward pop-up they pay through. Construction and Build are
// separate steps, so a test can store progress between them.
struct MenusScene : EconomyScene {
    explicit MenusScene(Data record) : EconomyScene("fill", std::move(record)) {}
    // Store keys a test wants at the start go in before Build.
    void Build() { EconomyScene::Build({"Achievements", "Challenges", "Rewards"}); }
    qb::SceneObject* Grid() { return Find("Achievements Panel/Window/List/Content"); }
    qb::SceneObject* Rows() { return Find("Challenges Panel/Window/List/Content"); }
    // Two messages are needed: one opens the panel, the other fills the grid, which holds a single
    // child until then.
    void OpenAchievements() {
        Find("Achievements Panel")->SendMessage("OpenMenu");
        Find("Achievements Panel")->SendMessage("LoadAchievementsMenu");
        Run(0.5);
    }
    void OpenChallenges() {
        Find("Challenges Panel")->SendMessage("OpenMenu");
        Run(0.5);
    }
};

TEST(ProgressMenus, ContainersAreSizedAndPlacedForTheirTables) {
    struct Case {
        int achievements, challenges;
        float gridHeight, gridY, rowsHeight, rowsY;
    };
    // The expected grid heights are 50 * (n / 3 + 1) in whole-number division: 7 and 6 entries
    // both give 150, and 9 give 200. The challenge list takes 40 * (m + 1), so 5 rows give 240 and
    // an empty list 40. Each container sits at minus its own height.
    const Case cases[] = {{7, 5, 150, -150, 240, -240}, {6, 1, 150, -150, 80, -80}, {9, 0, 200, -200, 40, -40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.achievements) + " achievements, " + std::to_string(c.challenges) + " challenges");
        MenusScene m(ProgressRecord(c.achievements, c.challenges));
        m.Build();
        EXPECT_FLOAT_EQ(m.Grid()->Get<qb::LayoutRect>()->size.y, c.gridHeight);
        EXPECT_NEAR(m.Grid()->WorldPosition().y, c.gridY, 1e-3);
        EXPECT_NEAR(m.Grid()->WorldPosition().x, 0, 1e-3);
        EXPECT_FLOAT_EQ(m.Rows()->Get<qb::LayoutRect>()->size.y, c.rowsHeight);
        EXPECT_NEAR(m.Rows()->localPosition.y, c.rowsY, 1e-9);
        EXPECT_NEAR(m.Rows()->localPosition.x, 0, 1e-9);
        // The width is the scene's.
        EXPECT_FLOAT_EQ(m.Grid()->Get<qb::LayoutRect>()->size.x, 0);
    }
}

TEST(ProgressMenus, AchievementEntriesAreMadeOnceAndShowTheirBadges) {
    MenusScene m(ProgressRecord(7, 0));
    qb::Store::SetInt("A0", 10);  // reached exactly
    qb::Store::SetInt("A1", 10);  // one short of 11
    m.Build();
    EXPECT_EQ(m.Grid()->childCount(), 1);
    m.OpenAchievements();
    m.Find("Achievements Panel")->SendMessage("CloseMenu");
    m.Run(0.5);
    qb::Store::SetInt("A2", 12);  // reached since the first opening
    m.OpenAchievements();
    ASSERT_EQ(m.Grid()->childCount(), 7);
    for (int i = 0; i < 7; ++i) {
        qb::SceneObject* entry = m.Grid()->Child(i);
        EXPECT_EQ(entry->name, std::string("A") + std::to_string(i));
        EXPECT_EQ(Sprite(entry->Child(0)), kStars[i % 3]) << i;
        const bool done = i <= 2 && i != 1;
        EXPECT_EQ(Sprite(entry->Child(0)->Child(0)), entry->name + (done ? "Done.svg" : "Active.svg")) << i;
    }
}

TEST(ProgressMenus, AnAchievementsDetailWindowShowsItsProgress) {
    MenusScene m(ProgressRecord(7, 0));
    qb::Store::SetInt("A4", 14);
    qb::Store::SetInt("A5", 3);
    qb::Store::SetInt("A6", 40);  // past its target of 16
    m.Build();
    m.OpenAchievements();
    const struct {
        int entry;
        const char* score;
        bool done;
    } cases[] = {{4, "14/14", true}, {5, "3/15", false}, {6, "16/16", true}};
    for (const auto& c : cases) {
        const std::string name = "A" + std::to_string(c.entry);
        m.TapAndSettle("Achievements Panel/Window/List/Content/" + name);
        EXPECT_TRUE(m.Open("Achievements Panel/Achievement Window")) << name;
        EXPECT_EQ(m.Text("Achievements Panel/Achievement Window/Window/Score"), c.score);
        EXPECT_EQ(m.Text("Achievements Panel/Achievement Window/Window/Description"), "Do " + name);
        qb::SceneObject* badge = m.Find("Achievements Panel/Achievement Window/Window/Badge");
        EXPECT_EQ(Sprite(badge), kStars[c.entry % 3]);
        EXPECT_EQ(Sprite(badge->Child(0)), name + (c.done ? "Done.svg" : "Active.svg"));
        m.TapAndSettle("Achievements Panel/Achievement Window/Window/CloseWindow");
    }
}

TEST(ProgressMenus, SwitchedOffListsStayAsTheSceneLeftThem) {
    Data d = ProgressRecord(6, 4);
    d.active.achievements = false;
    d.active.challenges = false;
    MenusScene m(std::move(d));
    m.Build();
    m.OpenAchievements();
    m.OpenChallenges();
    // The record has six achievements and four challenges, yet opening the menus leaves the single
    // child each list came with.
    EXPECT_EQ(m.Grid()->childCount(), 1);
    EXPECT_EQ(m.Rows()->childCount(), 1);
    EXPECT_EQ(m.Rows()->Child(0)->name, "Row");
}

// C0 and C2 give a reward, C1 and C3 do not; C0 and C1 are completed, C2 completed and paid, C3 open.
TEST(ProgressMenus, ChallengeRowsShowTheirStateAndPayARewardOnce) {
    MenusScene m(ProgressRecord(0, 5));
    // The plain key marks a challenge as completed and the one ending in "Reward" marks its reward
    // as paid.
    for (const char* key : {"C0", "C1", "C2", "C2Reward"})
        qb::Store::SetInt(key, 1);
    m.Build();
    m.OpenChallenges();
    const struct {
        const char* state;
        // Only C0 is completed, gives a reward and is still unpaid, so only its state works as a
        // button. C1 is completed but has no reward to give.
        bool button;
    } rows[] = {{"Reward.svg", true},
                {"Complete.svg", false},
                {"Complete.svg", false},
                {"Active.svg", false},
                {"Active.svg", false}};
    ASSERT_EQ(m.Rows()->childCount(), 5);
    for (int i = 0; i < 5; ++i) {
        qb::SceneObject* row = m.Rows()->Child(i);
        EXPECT_EQ(row->name, "C" + std::to_string(i));
        EXPECT_EQ(Sprite(row->Child("Image")), row->name + ".svg");
        EXPECT_EQ(m.Text("Challenges Panel/Window/List/Content/" + row->name + "/Name"), row->name);
        EXPECT_EQ(Sprite(row->Child("State")), rows[i].state) << i;
        EXPECT_EQ(row->Child("State")->Get<qb::Button>()->interactable, rows[i].button) << i;
    }

    // Another row was pressed before; the reward button selects its own row.
    Tools::challengeNumber = 3;
    const int coins = Wallet::GetCoins();
    m.TapAndSettle("Challenges Panel/Window/List/Content/C0/State");
    EXPECT_EQ(Tools::challengeNumber, 0);
    EXPECT_TRUE(m.Open("Rewards"));
    EXPECT_EQ(Rewards::reward, 40);
    EXPECT_EQ(qb::Store::GetInt("C0Reward"), 1);
    // The row changes as soon as the reward is claimed, without the menu being opened again and
    // before the coins arrive.
    EXPECT_EQ(Sprite(m.Rows()->Child(0)->Child("State")), "Complete.svg");
    EXPECT_FALSE(m.Rows()->Child(0)->Child("State")->Get<qb::Button>()->interactable);
    EXPECT_EQ(Wallet::GetCoins(), coins);  // paid when the pop-up is collected
    m.TapAndSettle("Rewards/RewardOnly/Background/CollectReward");
    EXPECT_EQ(Wallet::GetCoins(), coins + 40);

    // A second payment is refused even when called directly.
    m.Find("Challenges Panel")->SendMessage("Reward");
    m.Run(0.5);
    EXPECT_FALSE(m.Open("Rewards"));
    EXPECT_EQ(Wallet::GetCoins(), coins + 40);
}

TEST(ProgressMenus, ARowOpensItsDetailWindowAndStartsItsChallenge) {
    MenusScene m(ProgressRecord(0, 5));
    qb::Store::SetInt("C3", 1);
    m.Build();
    m.OpenChallenges();
    for (int i : {3, 2, 1}) {
        const std::string name = "C" + std::to_string(i);
        m.TapAndSettle("Challenges Panel/Window/List/Content/" + name);
        EXPECT_EQ(Tools::challengeNumber, i);
        EXPECT_TRUE(m.Open("Challenges Panel/Challenge Window"));
        EXPECT_EQ(m.Text("Challenges Panel/Challenge Window/Window/Name"), name);
        EXPECT_EQ(m.Text("Challenges Panel/Challenge Window/Window/Description"), "About " + name);
        EXPECT_EQ(Sprite(m.Find("Challenges Panel/Challenge Window/Window/Image")), name + ".svg");
        EXPECT_EQ(Sprite(m.Find("Challenges Panel/Challenge Window/Window/State")),
                  i == 3 ? "Complete.svg" : "Active.svg");
        // The even challenges pay a reward (40 + their number): the window shows it.
        EXPECT_EQ(m.Shown("Challenges Panel/Challenge Window/Window/Reward"), i % 2 == 0) << name;
        if (i % 2 == 0) {
            EXPECT_EQ(m.Text("Challenges Panel/Challenge Window/Window/Reward/Amount"), std::to_string(40 + i));
        }
        if (i != 1) m.TapAndSettle("Challenges Panel/Challenge Window/Window/CloseWindow");
    }
    EXPECT_FALSE(Tools::challengeMode);
    m.TapAndSettle("Challenges Panel/Challenge Window/Window/StartChallenge");
    EXPECT_TRUE(Tools::challengeMode);
    EXPECT_EQ(Tools::challengeNumber, 1);
    EXPECT_FALSE(m.Open("Challenges Panel/Challenge Window"));
    EXPECT_FALSE(m.Open("Challenges Panel"));
}

// The play mark on the detail window's badge looks like a button and is one: it starts the challenge as START does.
TEST(ProgressMenus, TheDetailWindowsPlayMarkStartsItsChallenge) {
    MenusScene m(ProgressRecord(0, 3));
    m.Build();
    m.OpenChallenges();
    m.TapAndSettle("Challenges Panel/Window/List/Content/C2");
    ASSERT_TRUE(m.Open("Challenges Panel/Challenge Window"));
    m.TapAndSettle("Challenges Panel/Challenge Window/Window/State");
    EXPECT_TRUE(Tools::challengeMode);
    EXPECT_EQ(Tools::challengeNumber, 2);
    EXPECT_FALSE(m.Open("Challenges Panel/Challenge Window"));
    EXPECT_FALSE(m.Open("Challenges Panel"));
}

}  // namespace
