#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "GarageScene.h"
#include "SilentAudio.h"
#include "anim/Clips.h"
#include "audio/Audio.h"
#include "economy/DeadMenu.h"
#include "economy/Wallet.h"
#include "input/Input.h"
#include "storage/Store.h"
#include "widgets/TextLabel.h"

using namespace quobble;

namespace {

using quobble::test::GameScene;
using quobble::test::Garage;
using quobble::test::ListedVehicle;
using quobble::test::RecordingAnalytics;

// A price of 0 makes a vehicle playable without a purchase key, so browsing through these three
// never meets a locked one.
const std::vector<ListedVehicle> kThreeFree = {{0}, {0}, {0}};

TEST(GarageBrowsing, NextAndPreviousWrapAroundTheList) {
    struct Case {
        int vehicles;
        int start;
        bool next;
        int expected;
    };
    // Stepping past either end wraps: of three vehicles, next from 2 gives 0 and previous from 0
    // gives 2. A list of one steps back onto itself in both directions.
    const Case cases[] = {
        {3, 0, true, 1}, {3, 2, true, 0}, {3, 1, false, 0}, {3, 0, false, 2}, {1, 0, true, 0}, {1, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.vehicles) + " vehicles from " + std::to_string(c.start) +
                     (c.next ? " next" : " previous"));
        Garage g(std::vector<ListedVehicle>(c.vehicles), {{"SelectedVehicle", c.start}});
        ASSERT_EQ(g.menu->selectedVehicle, c.start);
        // Kept to tell the old vehicle from the new one. It is dereferenced right after the step,
        // while the vehicle is still driving out; once frames have run, only the address is
        // compared.
        PlayerController* before = g.live();
        c.next ? g.menu->NextCar() : g.menu->BeforeCar();
        EXPECT_EQ(g.menu->selectedVehicle, c.expected);
        EXPECT_EQ(qb::Store::GetInt("SelectedVehicle"), c.expected);
        // The shown vehicle drives out, even when the same one comes back in.
        EXPECT_TRUE(before->anim->IsPlaying("DriveOut"));
        // For a while both vehicles are in the scene, the one leaving and the one arriving.
        EXPECT_EQ(g.Shown().size(), 2u);
        ASSERT_TRUE(g.WaitForDriveIn());
        // Gives the leaving vehicle a little longer, so the count of one does not depend on it
        // going in the same frame as the drive-in ends.
        g.scene().Run(0.1);
        ASSERT_EQ(g.Shown().size(), 1u);
        EXPECT_NE(g.live(), before);
        EXPECT_EQ(g.live()->idNum, c.expected);
    }
}

TEST(GarageBrowsing, IsRefusedWhileAVehicleDrivesIn) {
    Garage g(kThreeFree);
    g.menu->NextCar();
    // The loop below would not run once if the flag were already true, and the test would then
    // prove nothing about refused presses.
    ASSERT_FALSE(PlayerController::finishedDriveIn);
    // Both ways, at once and in the frames that follow, until the new vehicle is in.
    int presses = 0;
    // Frame() is what moves the drive-in along, so the presses go on until the flag turns true.
    while (!PlayerController::finishedDriveIn) {
        g.menu->NextCar();
        g.menu->BeforeCar();
        presses += 2;
        EXPECT_LE(g.Shown().size(), 2u);
        g.scene().Frame();
    }
    // Two presses are made per frame, so more than 10 means that at least six frames passed with
    // the drive-in still under way.
    EXPECT_GT(presses, 10);
    EXPECT_EQ(g.menu->selectedVehicle, 1);
    g.scene().Run(0.4);
    EXPECT_EQ(g.Shown().size(), 1u);
    // The first line is logged by each NextCar call, even a refused one: once for the accepted
    // call and once per loop pass, which is half of the presses. With 12 presses that makes 7. The
    // second line is logged only when a vehicle is really brought out, hence once.
    EXPECT_EQ(GameScene::LogCount("Check for any cars next"), 1 + presses / 2);
    EXPECT_EQ(GameScene::LogCount("Bring out next available player vehicle"), 1);
}

TEST(GarageSelection, ALockedVehicleIsABlackSilhouetteWithItsPriceAndIsNeverStored) {
    struct Case {
        ListedVehicle vehicle;
        bool gemIcon;
    };
    for (const Case& c : {Case{{100, false}, false}, Case{{20, true}, true}}) {
        SCOPED_TRACE(c.vehicle.premium ? "premium" : "coins");
        // Vehicle 0 is free and, with no stored choice, the one shown first; the locked vehicle is
        // one step away as number 1.
        Garage g({{0}, c.vehicle});
        g.menu->NextCar();
        ASSERT_TRUE(g.WaitForDriveIn());
        EXPECT_TRUE(Garage::IsSilhouette(*g.live()->object()));
        EXPECT_TRUE(g.Active("Menu/Buy"));
        EXPECT_FALSE(g.Active("Menu/Play"));
        EXPECT_FALSE(g.Active("Menu/Challenges"));
        EXPECT_EQ(g.Find("Menu/Buy/Price")->Get<qb::TextLabel>()->text, std::to_string(c.vehicle.cost));
        EXPECT_EQ(g.Active("Menu/Buy/Price/Gem Image"), c.gemIcon);
        EXPECT_EQ(g.Active("Menu/Buy/Price/Coin Image"), !c.gemIcon);
        // Looking at a locked vehicle leaves the stored choice at the last playable one, here
        // vehicle 0.
        EXPECT_EQ(qb::Store::GetInt("SelectedVehicle"), 0);

        // Back on the free vehicle: playable, in its own colours, and the choice stored.
        g.menu->BeforeCar();
        ASSERT_TRUE(g.WaitForDriveIn());
        EXPECT_FALSE(Garage::IsSilhouette(*g.live()->object()));
        EXPECT_FALSE(g.Active("Menu/Buy"));
        EXPECT_TRUE(g.Active("Menu/Play"));
        EXPECT_TRUE(g.Active("Menu/Challenges"));
        EXPECT_EQ(qb::Store::GetInt("SelectedVehicle"), 0);
    }
}

TEST(GarageSelection, AFreeVehicleIsStoredAsTheChoiceWithoutAPurchase) {
    Garage g({{0}, {0}, {250}});
    g.menu->NextCar();
    EXPECT_EQ(qb::Store::GetInt("SelectedVehicle"), 1);
    // A free vehicle is playable through its price alone, so no purchase key is written for it.
    EXPECT_EQ(qb::Store::GetInt("PlayerVehicle1Purchased"), 0);
    EXPECT_TRUE(g.Active("Menu/Play"));
}

TEST(GarageStart, ShowsTheStoredChoiceOrVehicleZeroWhenItNamesNone) {
    struct Case {
        int stored;
        int shown;
    };
    // With three vehicles the valid numbers are 0 to 2. The cases take the last valid one, the
    // first past the end, one far past it and one below zero.
    for (const Case& c : {Case{2, 2}, Case{3, 0}, Case{12, 0}, Case{-1, 0}}) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        Garage g(kThreeFree, {{"SelectedVehicle", c.stored}});
        EXPECT_EQ(g.menu->selectedVehicle, c.shown);
        ASSERT_EQ(g.Shown().size(), 1u);
        EXPECT_EQ(g.live()->idNum, c.shown);
        // The fallback is written back too: a stored 12 becomes 0 in the store and not just on the
        // screen.
        EXPECT_EQ(qb::Store::GetInt("SelectedVehicle"), c.shown);
    }
}

TEST(GarageStart, CopiesTheDeathCountAndShowsTheNewPackBadgeUntilItHasBeenSeen) {
    struct Case {
        int packOne;  // -1: no key
        bool badge;
    };
    // Only a stored 1 hides the badge; a missing key and a 2 both show it. The start itself then
    // writes 1, so the badge is gone the next time.
    for (const Case& c : {Case{-1, true}, Case{2, true}, Case{1, false}}) {
        SCOPED_TRACE("PackOne " + std::to_string(c.packOne));
        std::map<std::string, int> stored = {{"Deaths", 7}};
        if (c.packOne >= 0) stored["PackOne"] = c.packOne;
        Garage g(kThreeFree, stored);
        EXPECT_EQ(g.Active("Menu/New"), c.badge);
        EXPECT_EQ(qb::Store::GetInt("PackOne"), 1);
        EXPECT_EQ(g.Find("End")->Get<DeadMenu>()->deaths, 7);
    }
}

TEST(GarageBuying, ACoinVehicleIsPaidStoredPresentedAndDrivesInInColour) {
    qb::Audio::SetBackend(std::make_unique<qb::SilentAudio>());
    // The cast relies on the line above having installed a SilentAudio. The reference must not be
    // used once the backend is replaced at the end of the test.
    auto& audio = static_cast<qb::SilentAudio&>(qb::Audio::backend());
    {
        // The enclosing block ends the garage's life before the audio backend is taken away, so
        // the scene is torn down while its audio still exists.
        Garage g({{0}, {250}}, {{"Wallet", 300}});
        g.menu->NextCar();
        ASSERT_TRUE(g.WaitForDriveIn());
        g.menu->Buy();
        // 300 coins less the price of 250 leaves 50, both in the live wallet and in the store.
        EXPECT_EQ(Wallet::GetCoins(), 50);
        EXPECT_EQ(qb::Store::GetInt("Wallet"), 50);
        EXPECT_EQ(qb::Store::GetInt("PlayerVehicle1Purchased"), 1);
        EXPECT_EQ(qb::Store::GetInt("SelectedVehicle"), 1);
        EXPECT_TRUE(g.Active("Menu/Play"));
        EXPECT_FALSE(g.Active("Menu/Buy"));
        ASSERT_FALSE(audio.played().empty());
        EXPECT_EQ(audio.played().back().path, "Audio/Unlocked.wav");

        // The presentation holds a copy in its own colours, the silhouette drives out and a coloured one in.
        qb::SceneObject* presented = DisplayCar::instance->vehicle;
        ASSERT_NE(presented, nullptr);
        EXPECT_FALSE(Garage::IsSilhouette(*presented));
        ASSERT_TRUE(g.WaitForDriveIn());
        g.scene().Run(0.4);
        ASSERT_EQ(g.Shown().size(), 1u);
        EXPECT_FALSE(Garage::IsSilhouette(*g.live()->object()));

        DisplayCar::instance->DisplayCarOut();
        // Once the copy has left, the pointer must be cleared and the object gone from its parent.
        // Checking both catches a pointer left behind as well as a leftover object.
        g.scene().Run(0.3);
        EXPECT_EQ(DisplayCar::instance->vehicle, nullptr);
        EXPECT_EQ(g.Find("Display")->childCount(), 0);
    }
    qb::Audio::SetBackend(nullptr);
}

TEST(GarageBuying, OnlyAPriceOfExactly100SendsTheFirstPurchaseEvent) {
    // The event depends on the price and not on how many vehicles are owned: a first purchase at
    // 150 sends nothing.
    for (int cost : {100, 150}) {
        SCOPED_TRACE(cost);
        std::vector<RecordingAnalytics::Event> sent;
        Garage g({{0}, {cost}}, {{"Wallet", 1000}});
        qb::Store::SetString("Username", "Ann");
        qb::Analytics::Set(std::make_unique<RecordingAnalytics>(sent));
        g.menu->NextCar();
        ASSERT_TRUE(g.WaitForDriveIn());
        g.menu->Buy();
        EXPECT_EQ(Wallet::GetCoins(), 1000 - cost);
        if (cost != 100) {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(GameScene::LogCount("Purchased first possible vehicle, update event"), 0);
            // Nothing was sent at this price, so the checks below would index into an empty list.
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].name, "MadeFirstPurchase");
        ASSERT_EQ(sent[0].fields.size(), 2u);
        EXPECT_EQ(sent[0].fields[0].name, "Player ID: ");
        // std::get throws if the variant holds another type, so this checks the field's type along
        // with its value.
        EXPECT_EQ(std::get<std::string>(sent[0].fields[0].value), "Ann");
        EXPECT_EQ(sent[0].fields[1].name, "Purchased: ");
        EXPECT_EQ(std::get<bool>(sent[0].fields[1].value), true);
        EXPECT_EQ(GameScene::LogCount("Successfully sent event"), 1);
    }
}

TEST(GarageBuying, TheAnalyticsResultIsLoggedAndThePurchaseStands) {
    struct Case {
        qb::AnalyticsResult result;
        const char* line;  // null: nothing is logged
    };
    const Case cases[] = {
        {qb::AnalyticsResult::Ok, "Successfully sent event"},
        {qb::AnalyticsResult::InvalidData, "Event Data was invalid"},
        {qb::AnalyticsResult::NotInitialized, "Analytics is not initialized"},
        {qb::AnalyticsResult::TooManyRequests, "Too many event requests"},
        {qb::AnalyticsResult::AnalyticsDisabled, nullptr},
        {qb::AnalyticsResult::SizeLimitReached, nullptr},
    };
    const char* lines[] = {"Successfully sent event", "Event Data was invalid", "Analytics is not initialized",
                           "Too many event requests"};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.result));
        std::vector<RecordingAnalytics::Event> sent;
        // The price must be 100, or no event would be sent and no result logged. The wallet holds
        // just as much, which shows that an exact balance is enough.
        Garage g({{0}, {100}}, {{"Wallet", 100}});
        qb::Analytics::Set(std::make_unique<RecordingAnalytics>(sent, c.result));
        g.menu->NextCar();
        ASSERT_TRUE(g.WaitForDriveIn());
        g.menu->Buy();
        // All four lines are counted in each case: InvalidData must give its own line once and the
        // other three not at all, and a result without a line must give four zeros.
        for (const char* line : lines)
            EXPECT_EQ(GameScene::LogCount(line), c.line && std::string(c.line) == line ? 1 : 0) << line;
        // The purchase is stored whatever the service answers, so a failed event takes nothing
        // back from the player.
        EXPECT_EQ(qb::Store::GetInt("PlayerVehicle1Purchased"), 1);
    }
}

TEST(GarageBuying, WithoutTheServiceTheEventReportsItIsNotInitialized) {
    // No recorder is installed here, so the event has no service behind it and ends in the same
    // log line as a NotInitialized result.
    Garage g({{0}, {100}}, {{"Wallet", 100}});
    g.menu->NextCar();
    ASSERT_TRUE(g.WaitForDriveIn());
    g.menu->Buy();
    EXPECT_EQ(GameScene::LogCount("Analytics is not initialized"), 1);
}

// A price out of reach shows so: in the warning colour, with what is missing beside it; as the wallet grows to the
// price, both go back to an affordable look.
TEST(GarageBuying, ACoinVehicleThePlayerCannotAffordStaysLockedAndSaysWhatIsMissing) {
    struct Case {
        int coins;
        bool affordable;
        const char* missing;
    };
    for (const Case& c : {Case{99, false, "need 1 more"}, Case{0, false, "need 100 more"}, Case{100, true, ""}}) {
        SCOPED_TRACE(c.coins);
        Garage g({{0}, {100}}, {{"Wallet", c.coins}, {"Gems", 500}});
        g.menu->NextCar();
        ASSERT_TRUE(g.WaitForDriveIn());
        const auto* price = g.Find("Menu/Buy/Price")->Get<qb::TextLabel>();
        EXPECT_EQ(g.Active("Menu/Buy/Missing"), !c.affordable);
        EXPECT_EQ(price->color, c.affordable ? MainMenu::kPriceColour : MainMenu::kUnaffordableColour);
        if (!c.affordable) {
            EXPECT_EQ(g.Find("Menu/Buy/Missing/Text")->Get<qb::TextLabel>()->text, c.missing);
            g.menu->Buy();
            EXPECT_EQ(Wallet::GetCoins(), c.coins);
            EXPECT_EQ(Wallet::GetGems(), 500);
            EXPECT_EQ(qb::Store::GetInt("PlayerVehicle1Purchased"), 0);
            EXPECT_TRUE(g.Active("Menu/Buy"));
            EXPECT_EQ(DisplayCar::instance->vehicle, nullptr);
            EXPECT_FALSE(g.Open("Shop"));
            // Coins that arrive while the vehicle is shown make it affordable at once.
            Wallet::AddCoins(100 - c.coins, false);
            g.scene().Frame();
            EXPECT_FALSE(g.Active("Menu/Buy/Missing"));
            EXPECT_EQ(price->color, MainMenu::kPriceColour);
        }
    }
}

TEST(GarageBuying, APremiumVehicleIsBoughtWithGemsOnly) {
    struct Case {
        const char* what;
        int gems;
        bool online;
        bool bought;
        const char* panel;  // the panel that opens instead, if any
    };
    // 20 gems pay the price exactly and 19 are one short. The 5000 coins never help, and being
    // offline turns the shop panel into the notice.
    const Case cases[] = {
        {"enough gems", 20, true, true, nullptr},
        {"too few gems and plenty of coins", 19, true, false, "Shop"},
        {"too few gems, offline", 19, false, false, "Notice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The premium vehicle is the last of seven, so one step back from vehicle 0 wraps round to
        // it as number 6.
        Garage g({{0}, {0}, {0}, {0}, {0}, {0}, {20, true}}, {{"Wallet", 5000}, {"Gems", c.gems}});
        if (!c.online) qb::Network::SetReachability(qb::Reachability::NotReachable);
        g.menu->BeforeCar();
        ASSERT_TRUE(g.WaitForDriveIn());
        ASSERT_EQ(g.menu->selectedVehicle, 6);
        g.menu->Buy();
        EXPECT_EQ(Wallet::GetCoins(), 5000);
        EXPECT_EQ(Wallet::GetGems(), c.bought ? 0 : c.gems);
        EXPECT_EQ(qb::Store::GetInt("PlayerVehicle6Purchased"), c.bought ? 1 : 0);
        EXPECT_EQ(DisplayCar::instance->vehicle != nullptr, c.bought);
        // Both panels are checked in each case, so opening the wrong one fails as well as opening
        // none. With a null panel both must stay closed.
        for (const char* panel : {"Shop", "Notice"})
            EXPECT_EQ(g.Open(panel), c.panel && std::string(c.panel) == panel) << panel;
        // The shop's card of the vehicle shows it as owned once it is bought.
        qb::SceneObject* card = g.Find("Premium/Cards")->Child(1);
        ASSERT_NE(card, nullptr);
        // The pack's card is child 0 of the row, so child 1 belongs to vehicle 6, the one premium
        // vehicle in this list.
        EXPECT_EQ(card->Child("PurchasedImage")->activeSelf(), c.bought);
    }
}

TEST(GarageBackKey, OpensTheExitMenuOnlyWhileNoPanelIsOpen) {
    const std::string line = "<b>(Main Menu)</b> Exit Game(Android/WebGL/PC/Editor).";
    Garage g(kThreeFree);
    g.scene().Key(qb::Key::Escape);
    EXPECT_EQ(GameScene::LogCount(line), 1);
    // This scene has no exit dialog, so the warning is the sign that the key press got as far as
    // opening one.
    EXPECT_EQ(GameScene::LogCount("Warning: Exit menu: no exit dialog in this scene"), 1);

    g.Find("Shop")->Get<MenuState>()->OpenMenu();
    g.scene().Key(qb::Key::Escape);
    EXPECT_EQ(GameScene::LogCount(line), 1);
}

}  // namespace
