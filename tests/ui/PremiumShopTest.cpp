#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "GarageScene.h"
#include "economy/Wallet.h"
#include "storage/Store.h"
#include "widgets/Button.h"
#include "widgets/TextLabel.h"

using namespace quobble;

namespace {

using quobble::test::GameScene;
using quobble::test::Garage;
using quobble::test::ListedVehicle;

// Vehicles 0 to 4 in coins, 5 to 8 premium: the pack is 6, 7 and 8.
const std::vector<ListedVehicle> kList = {{0},        {100},      {250},      {500},     {900},
                                          {10, true}, {20, true}, {35, true}, {50, true}};

// Stored keys for a player who owns the given vehicles. The Gems key is written even when it is 0,
// and Owning({7}, 100) adds the purchase key of vehicle 7 with the value 1.
std::map<std::string, int> Owning(const std::set<int>& owned, int gems = 0) {
    std::map<std::string, int> keys = {{"Gems", gems}};
    for (int n : owned)
        keys[Vehicles::PurchaseKey(n)] = 1;
    return keys;
}

// Takes the position in the row and not the vehicle number: index 3 is the card of vehicle 7.
qb::SceneObject* Card(Garage& g, int index) {
    return g.Find("Premium/Cards")->Child(index);
}
bool Marked(Garage& g, int index) {
    return Card(g, index)->Child("PurchasedImage")->activeSelf();
}
std::string Cost(Garage& g, int index) {
    return Card(g, index)->Find("Border Image/Header/Cost")->Get<qb::TextLabel>()->text;
}
// Clicks the header's button directly, so a test can buy without opening the panel first.
void Tap(Garage& g, int index) {
    Card(g, index)->Find("Border Image/Header")->Get<qb::Button>()->Click();
}

// The designers' price (full, halved with two premium vehicles owned, a third with three), but never above what the
// vehicles it still adds cost one by one (6, 7 and 8 cost 20, 35 and 50 here).
TEST(PremiumShopPrice, ThePackCostsTheDesignersPriceButNeverMoreThanWhatItStillAdds) {
    struct Case {
        int packOneCost;
        std::set<int> owned;
        int price;
    };
    const Case cases[] = {
        {90, {}, 90},      {90, {1, 2}, 90},         {90, {6}, 85},
        {90, {6, 8}, 35},  {90, {5, 6}, 45},         {300, {}, 105},
        {900, {5, 8}, 55}, {900, {5, 6, 7}, 50},     {100, {5, 6, 7}, 33},
        {900, {6}, 85},    {900, {5, 6, 7, 8}, 900}, {100, {6, 7, 8}, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.packOneCost) + " with " + std::to_string(c.owned.size()) + " owned");
        Garage g(kList, Owning(c.owned), c.packOneCost);
        EXPECT_EQ(g.shop->totalPackCost, c.price);
        EXPECT_EQ(Cost(g, 0), std::to_string(c.price));
    }
}

TEST(PremiumShopCards, OneCardPerPremiumVehicleWithAStillCopyItsPriceAndItsMarker) {
    Garage g(kList, Owning({7}));
    ASSERT_EQ(g.Find("Premium/Cards")->childCount(), 5);  // the pack card, then 5, 6, 7 and 8
    const int costs[] = {10, 20, 35, 50};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const int number = 5 + i;
        EXPECT_EQ(Cost(g, i + 1), std::to_string(costs[i]));
        EXPECT_EQ(Marked(g, i + 1), number == 7);
        qb::SceneObject* copy = Card(g, i + 1)->Find("Border Image/Background/Image/Product Image")->Child(0);
        ASSERT_NE(copy, nullptr);
        auto* vehicle = copy->Get<PlayerController>();
        ASSERT_NE(vehicle, nullptr);
        EXPECT_EQ(vehicle->idNum, number);
        EXPECT_FALSE(vehicle->enabled());  // not under "Traffic": it stays still
        EXPECT_FALSE(copy->Child("Square-Shadow")->activeSelf());
        // Counts of exactly one show that the loop reached each premium vehicle a single time and
        // wired its card once.
        EXPECT_EQ(GameScene::LogCount("Setting onclick, car id is: " + std::to_string(number)), 1);
        EXPECT_EQ(GameScene::LogCount("Current position in loop is " + std::to_string(number)), 1);
    }
    EXPECT_FALSE(Marked(g, 0));
}

TEST(PremiumShopPurchase, TooFewGemsSwapsThePremiumPanelForTheShopPanel) {
    // One gem short of the 35 that vehicle 7 costs.
    Garage g(kList, Owning({}, 34));
    g.shop->OpenShop();
    ASSERT_TRUE(g.Open("Premium"));
    Tap(g, 3);  // vehicle 7, 35 gems
    EXPECT_FALSE(g.Open("Premium"));
    EXPECT_TRUE(g.Open("Shop"));
    EXPECT_EQ(Wallet::GetGems(), 34);
    EXPECT_EQ(qb::Store::GetInt("PlayerVehicle7Purchased"), 0);
    EXPECT_EQ(DisplayCar::instance->vehicle, nullptr);
}

TEST(PremiumShopPurchase, AVehicleIsPaidInGemsStoredPresentedAndMarked) {
    Garage g(kList, Owning({}, 100));
    Vehicles::SetTint(g.shop->playerVehicles[7], Vehicles::kSilhouette);  // as the garage leaves a locked vehicle
    Tap(g, 3);
    EXPECT_EQ(Wallet::GetGems(), 65);
    EXPECT_EQ(qb::Store::GetInt("PlayerVehicle7Purchased"), 1);
    ASSERT_NE(DisplayCar::instance->vehicle, nullptr);
    EXPECT_EQ(DisplayCar::instance->vehicle->Get<PlayerController>()->idNum, 7);
    // The tint set above must be taken off the listed vehicle itself, or it would stay black after
    // the purchase.
    EXPECT_EQ(Vehicles::TintOf(*g.shop->playerVehicles[7]->root()), Vehicles::kOwnColours);
    EXPECT_TRUE(Marked(g, 3));
    EXPECT_FALSE(Marked(g, 0));

    // An owned vehicle's card takes nothing more.
    Tap(g, 3);
    // A second charge would have left 30.
    EXPECT_EQ(Wallet::GetGems(), 65);
}

TEST(PremiumShopPurchase, BuyingWhatTheGarageShowsTakesItOutOfItsSilhouette) {
    Garage g(kList, Owning({}, 100));
    // One step back from vehicle 0 wraps to the last of the nine.
    g.menu->BeforeCar();  // vehicle 8, locked
    ASSERT_TRUE(g.WaitForDriveIn());
    ASSERT_TRUE(g.Active("Menu/Buy"));
    Tap(g, 4);
    EXPECT_EQ(Wallet::GetGems(), 50);
    // The garage menu follows a purchase made in the shop at once: Play replaces Buy and the
    // vehicle becomes the stored choice, with no further browsing.
    EXPECT_FALSE(g.Active("Menu/Buy"));
    EXPECT_TRUE(g.Active("Menu/Play"));
    EXPECT_FALSE(Garage::IsSilhouette(*g.live()->object()));
    EXPECT_EQ(qb::Store::GetInt("SelectedVehicle"), 8);
}

TEST(PremiumShopPurchase, AVehicleNumberOutsideTheListSellsNothing) {
    Garage g(kList, Owning({}, 100));
    // Premium and affordable at 10 of 100 gems, so its number, past the last listed 8, is the one
    // reason left to refuse it.
    PlayerController stray;
    stray.premium = true;
    stray.cost = 10;
    stray.idNum = 42;
    g.shop->PurchasePremium(&stray);
    EXPECT_EQ(Wallet::GetGems(), 100);
    EXPECT_EQ(qb::Store::GetInt("PlayerVehicle42Purchased"), 0);
    EXPECT_EQ(DisplayCar::instance->vehicle, nullptr);
}

TEST(PremiumShopPack, ThePackIsChargedAndStoresAllThreeWhateverIsOwned) {
    struct Case {
        std::set<int> owned;
        int price;
    };
    // The full 900 is above the 105 that 6, 7 and 8 cost one by one; with 6 and 7 owned, 450 is above the 50 of 8.
    for (const Case& c : {Case{{}, 105}, Case{{6, 7}, 50}}) {
        SCOPED_TRACE(c.owned.size());
        Garage g(kList, Owning(c.owned, 1000));
        g.shop->PurchasePremiumPack();
        EXPECT_EQ(Wallet::GetGems(), 1000 - c.price);
        for (int n : {6, 7, 8})
            EXPECT_EQ(qb::Store::GetInt(Vehicles::PurchaseKey(n)), 1) << n;
        EXPECT_TRUE(g.Active("Pack Show"));
        EXPECT_TRUE(Marked(g, 0));
        EXPECT_EQ(Vehicles::TintOf(*g.shop->playerVehicles[8]->root()), Vehicles::kOwnColours);
        // Owning all of it, the pack sells nothing more.
        g.shop->PurchasePremiumPack();
        EXPECT_EQ(Wallet::GetGems(), 1000 - c.price);
    }
}

TEST(PremiumShopPack, TooFewGemsForThePackOpensTheShopPanel) {
    Garage g(kList, Owning({}, 104));
    g.shop->OpenShop();
    g.shop->PurchasePremiumPack();
    EXPECT_EQ(Wallet::GetGems(), 104);
    EXPECT_FALSE(g.Open("Premium"));
    EXPECT_TRUE(g.Open("Shop"));
    EXPECT_EQ(qb::Store::GetInt("PlayerVehicle6Purchased"), 0);
}

TEST(PremiumShopPack, ThePackIsMarkedOnlyOnceSixSevenAndEightAreAllOwned) {
    struct Case {
        std::set<int> owned;
        bool marked;
    };
    // The marker goes by the numbers and not by a count: 5, 6 and 7 are three premium vehicles,
    // but 8 is missing.
    for (const Case& c : {Case{{5, 6, 7}, false}, Case{{6, 8}, false}, Case{{6, 7, 8}, true}}) {
        SCOPED_TRACE(c.owned.size());
        Garage g(kList, Owning(c.owned));
        EXPECT_EQ(Marked(g, 0), c.marked);
    }
}

// Each way to buy stores what it changes (ownership, selection, the lower balance) in one commit, so a process killed
// before it ends keeps none of it, even when the purchase is not made inside an engine frame.
TEST(Purchases, EachStoresItsChangesInOneCommit) {
    struct Case {
        const char* what;
        std::function<void(Garage&)> browse;  // before the purchase
        std::function<void(Garage&)> buy;
        std::set<std::string> keys;
    };
    const Case cases[] = {
        {"a coin vehicle in the garage",
         [](Garage& g) { g.menu->NextCar(); },
         [](Garage& g) { g.menu->Buy(); },
         {"PlayerVehicle1Purchased", "SelectedVehicle", "Wallet"}},
        {"a gem vehicle in the garage",
         [](Garage& g) { g.menu->BeforeCar(); },
         [](Garage& g) { g.menu->Buy(); },
         {"PlayerVehicle8Purchased", "SelectedVehicle", "Gems"}},
        {"a vehicle card in the shop",
         [](Garage&) {},
         [](Garage& g) { Tap(g, 3); },
         {"PlayerVehicle7Purchased", "Gems"}},
        {"the pack in the shop",
         [](Garage&) {},
         [](Garage& g) { g.shop->PurchasePremiumPack(); },
         {"PlayerVehicle6Purchased", "PlayerVehicle7Purchased", "PlayerVehicle8Purchased", "Gems"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto stored = Owning({}, 1000);
        stored["Wallet"] = 1000;
        Garage g(kList, stored);
        c.browse(g);
        ASSERT_TRUE(g.WaitForDriveIn());
        std::set<std::string> keys;
        int commits = 0;
        qb::Store::Observe(
            {[&](std::string_view key, const nlohmann::json&) { keys.emplace(key); }, [&] { ++commits; }});
        c.buy(g);
        qb::Store::Observe({});
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(commits, 1);
    }
}

TEST(PremiumShopOpening, OfflineShowsTheNoticeInsteadOfAPanel) {
    Garage g(kList);
    qb::Network::SetReachability(qb::Reachability::NotReachable);
    g.shop->OpenShop();
    EXPECT_FALSE(g.Open("Premium"));
    EXPECT_TRUE(g.Open("Notice"));
    EXPECT_FALSE(g.shop->IsInvoking("AdjustPremiumCharacters"));
    // Closed again so that the notice found open below must come from OpenMenu.
    g.Find("Notice")->Get<MenuState>()->CloseMenu();
    g.shop->OpenMenu();
    EXPECT_FALSE(g.Open("Shop"));
    EXPECT_TRUE(g.Open("Notice"));
}

TEST(PremiumShopOpening, OnlineTheCardVehiclesAreBackInPlaceOnceThePanelHasGrown) {
    Garage g(kList);
    qb::SceneObject* copy = Card(g, 2)->Find("Border Image/Background/Image/Product Image")->Child(0);
    // Moved out of place by hand, so that there is something to put back.
    copy->localPosition = {30, -12, 0};
    g.shop->OpenShop();
    EXPECT_TRUE(g.Open("Premium"));
    EXPECT_TRUE(g.shop->IsInvoking("AdjustPremiumCharacters"));
    // After 0.05 seconds the scheduled adjustment is still pending and the offset stands; by 0.15
    // seconds in total it has run.
    g.scene().Run(0.05);
    EXPECT_EQ(copy->localPosition.x, 30);
    g.scene().Run(0.1);
    EXPECT_EQ(copy->localPosition, qb::Vec3(0, 0, 0));
}

}  // namespace
