#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../economy/EconomyScene.h"
#include "RecordingUrlOpener.h"
#include "economy/Rewards.h"
#include "scene/SceneObject.h"
#include "storage/Store.h"
#include "ui/ExitMenu.h"
#include "widgets/Image.h"

using namespace quobble;
using quobble::test::EconomyScene;
using quobble::test::GiftRecord;

namespace {

const char* kStore = "market://details?id=com.quobble.game";

// Builds on the gift record and switches rating on. minStars is the lowest star that leads to the
// store page, and the reward, when enabled, is 100.
Data RateRecord(int minStars, bool reward) {
    Data d = GiftRecord();
    d.active.rateGame = true;
    d.rateGame = {minStars, "com.quobble.game", reward, 100};
    return d;
}

// The shipped exit and rating dialogs with the reward pop-up, and an opener that keeps the addresses.
struct ExitScene : EconomyScene {
    explicit ExitScene(Data record) : EconomyScene("fill", std::move(record)) {
        auto opener = std::make_unique<qb::RecordingUrlOpener>();
        // The raw pointer is taken before the move, because ownership then passes to UrlOpener. It
        // stays usable until the destructor clears the opener.
        urls = opener.get();
        qb::UrlOpener::Set(std::move(opener));
        Build({"Exit", "Rewards"});
        menu = Find("Exit Menu")->Get<ExitMenu>();
    }
    ~ExitScene() { qb::UrlOpener::Set(nullptr); }
    void OpenMenu() {
        menu->OpenMenu();
        Run(0.5);
    }
    bool rateOpen() { return Open("Exit Menu/Rate Panel"); }
    bool exitOpen() { return Open("Exit Menu/Exit Panel"); }
    // The reward badge is up once its grow clip has scaled it in.
    bool markShown() { return Find("Exit Menu/Rate Panel/Window/Reward Mark")->localScale.x > 0.5; }

    qb::RecordingUrlOpener* urls = nullptr;
    ExitMenu* menu = nullptr;
};

TEST(Rating, TheChosenStarDecidesBetweenTheStorePageAndTheExitDialog) {
    struct Case {
        int minStars;
        std::optional<int> star;  // the star tapped (1 to 5); none: submitted untouched
        bool store;
    };
    // With a minimum of 4, stars 4 and 5 lead to the store and 3 and 1 to the exit dialog.
    // Submitting untouched counts as five stars, and a minimum of 1 or 0 lets even the lowest star
    // through.
    const Case cases[] = {{4, 4, true}, {4, 5, true}, {4, 3, false}, {4, 1, false}, {4, std::nullopt, true},
                          {1, 1, true}, {0, 1, true}, {5, 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("minStars " + std::to_string(c.minStars) + ", star " + (c.star ? std::to_string(*c.star) : "-"));
        ExitScene e(RateRecord(c.minStars, false));
        e.OpenMenu();
        EXPECT_TRUE(e.rateOpen());
        EXPECT_FALSE(e.exitOpen());
        if (c.star) e.TapAndSettle("Exit Menu/Rate Panel/Window/Stars/Star" + std::to_string(*c.star));
        // Star 3 is held as 2; without a tap the value is 4, the fifth star.
        EXPECT_EQ(ExitMenu::stars, c.star ? *c.star - 1 : 4);
        e.TapAndSettle("Exit Menu/Rate Panel/Window/Rate");
        EXPECT_EQ(e.urls->opened(), c.store ? std::vector<std::string>{kStore} : std::vector<std::string>{});
        EXPECT_EQ(e.exitOpen(), !c.store);
        EXPECT_FALSE(e.rateOpen());
        // A low rating counts as an answer just like a high one, so the key is set on both routes.
        EXPECT_EQ(qb::Store::GetInt("RateGame"), 1);
        EXPECT_FALSE(e.Open("Rewards"));  // no reward in this record

        // Answered once: the back key now goes straight to the exit dialog.
        e.Find("Exit Menu/Exit Panel")->SendMessage("CloseMenu");
        e.Run(0.5);
        e.OpenMenu();
        EXPECT_TRUE(e.exitOpen());
        EXPECT_FALSE(e.rateOpen());
    }
}

TEST(Rating, StarsFillUpToTheChosenOneAndReopeningFillsAllFive) {
    ExitScene e(RateRecord(4, false));
    e.OpenMenu();
    auto filled = [&] {
        std::string s;
        for (int i = 1; i <= 5; ++i) {
            const std::string sprite =
                e.Find("Exit Menu/Rate Panel/Window/Stars/Star" + std::to_string(i))->Get<qb::Image>()->sprite();
            s += sprite == "Sprites/UI/Star.svg" ? '*' : sprite == "Sprites/UI/StarEmpty.svg" ? '.' : '?';
        }
        return s;
    };
    EXPECT_EQ(filled(), "*****");
    e.TapAndSettle("Exit Menu/Rate Panel/Window/Stars/Star2");
    EXPECT_EQ(filled(), "**...");
    // Put away without an answer: the exit dialog comes instead, nothing is stored, and until the next start the back
    // key goes to the exit dialog.
    e.TapAndSettle("Exit Menu/Rate Panel/Window/Later");
    EXPECT_FALSE(e.rateOpen());
    EXPECT_TRUE(e.exitOpen());
    EXPECT_EQ(qb::Store::GetInt("RateGame"), 0);
    e.Find("Exit Menu/Exit Panel")->SendMessage("CloseMenu");
    e.Run(0.5);
    e.OpenMenu();
    EXPECT_FALSE(e.rateOpen());
    EXPECT_TRUE(e.exitOpen());
    // The next start asks again, all five stars filled.
    e.Find("Exit Menu/Exit Panel")->SendMessage("CloseMenu");
    e.Run(0.5);
    ExitMenu::ratingPutOff = false;
    e.OpenMenu();
    EXPECT_TRUE(e.rateOpen());
    EXPECT_EQ(filled(), "*****");
}

TEST(Rating, TheRewardIsShownForAHighRatingOnly) {
    struct Case {
        bool reward;
        int star;
        bool popup;
    };
    // The minimum is 4, so star 2 earns nothing even with the reward on, and with it off five
    // stars earn nothing either.
    const Case cases[] = {{true, 5, true}, {true, 4, true}, {true, 2, false}, {false, 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reward ? "reward" : "no reward") + ", star " + std::to_string(c.star));
        ExitScene e(RateRecord(4, c.reward));
        e.OpenMenu();
        EXPECT_EQ(e.markShown(), c.reward);
        if (c.reward) {
            EXPECT_EQ(e.Text("Exit Menu/Rate Panel/Window/Reward Mark/Badge/Amount"), "100");
        }
        e.TapAndSettle("Exit Menu/Rate Panel/Window/Stars/Star" + std::to_string(c.star));
        e.TapAndSettle("Exit Menu/Rate Panel/Window/Rate");
        EXPECT_EQ(e.Open("Rewards"), c.popup);
        if (c.popup) {
            EXPECT_EQ(Rewards::reward, 100);
        }
        // The mark closes with a paid rating and stays as it was otherwise.
        EXPECT_EQ(e.markShown(), c.reward && !c.popup);
        EXPECT_EQ(qb::Store::GetInt("RateGame"), 1);
    }
}

TEST(Rating, WithTheRatingSwitchedOffTheBackKeyOpensTheExitDialog) {
    Data d = RateRecord(4, true);
    // The reward stays on in the record, which shows that this switch alone keeps the dialog and
    // its badge away.
    d.active.rateGame = false;
    ExitScene e(std::move(d));
    e.OpenMenu();
    EXPECT_TRUE(e.exitOpen());
    EXPECT_FALSE(e.rateOpen());
    EXPECT_FALSE(e.markShown());
    e.TapAndSettle("Exit Menu/Exit Panel/Window/Cancel");
    EXPECT_FALSE(e.exitOpen());
    // Cancelling the exit dialog is not an answer to the rating.
    EXPECT_EQ(qb::Store::GetInt("RateGame"), 0);
}

}  // namespace
