#include "ui/IAPurchaseMenu.h"

#include <string>

#include "anim/Animator.h"
#include "anim/Clips.h"
#include "base/Log.h"
#include "base/Text.h"
#include "core/Initialization.h"
#include "core/PlayerController.h"
#include "economy/Wallet.h"
#include "net/Network.h"
#include "scene/SceneObject.h"
#include "storage/Store.h"
#include "ui/DisplayCar.h"
#include "ui/Flash.h"
#include "ui/GameSounds.h"
#include "ui/MainMenu.h"
#include "ui/MenuState.h"
#include "ui/NoInternetConnection.h"
#include "ui/Vehicles.h"
#include "widgets/Button.h"
#include "widgets/TextLabel.h"

namespace quobble {

namespace {

constexpr const char* kProductImage = "Border Image/Background/Image/Product Image";
constexpr const char* kHeader = "Border Image/Header";
constexpr const char* kCost = "Border Image/Header/Cost";
constexpr float kAdjustDelay = 0.099f;

bool Online() {
    return qb::Network::GetReachability() != qb::Reachability::NotReachable;
}

void SetText(qb::SceneObject* card, const char* path, int value) {
    qb::SceneObject* o = card ? card->Find(path) : nullptr;
    if (auto* label = o ? o->Get<qb::TextLabel>() : nullptr) label->text = std::to_string(value);
}

void Show(qb::SceneObject* card, const char* path) {
    if (qb::SceneObject* o = card ? card->Find(path) : nullptr) o->SetActive(true);
}

// The state the body's animator is in, from its start (its first state when it has not begun).
void ReplayBody(qb::SceneObject& vehicle) {
    qb::SceneObject* body = vehicle.Find("Vehicle/Body");
    auto* animator = body ? body->Get<qb::Animator>() : nullptr;
    if (!animator) return;
    std::string state = animator->currentState();
    if (state.empty()) state = animator->defaultState;
    if (state.empty() && !animator->states.empty()) state = animator->states.front().name;
    if (!state.empty()) animator->Play(state);
}

}  // namespace

void IAPurchaseMenu::Describe(qb::Schema<IAPurchaseMenu>& s) {
    s.Field("cardTemplate", &IAPurchaseMenu::cardTemplate)
        .Field("premiumShop", &IAPurchaseMenu::premiumShop)
        .Field("shopSpawn", &IAPurchaseMenu::shopSpawn)
        .Field("displayPackOne", &IAPurchaseMenu::displayPackOne)
        .Field("packOneCost", &IAPurchaseMenu::packOneCost);
    s.Message("OpenMenu", &IAPurchaseMenu::OpenMenu)
        .Message("OpenShop", &IAPurchaseMenu::OpenShop)
        .Message("AdjustPremiumCharacters", &IAPurchaseMenu::AdjustPremiumCharacters)
        .Message("PurchasePremiumPack", &IAPurchaseMenu::PurchasePremiumPack)
        .Message("UpdatePurchases", &IAPurchaseMenu::UpdatePurchases);
}

void IAPurchaseMenu::Start() {
    PrepCards();
}

int IAPurchaseMenu::PackPrice(int fullPrice, int owned, int stillAdds) {
    const int price = owned == 2 || owned == 3 ? fullPrice / owned : fullPrice;
    return stillAdds > 0 ? std::min(price, stillAdds) : price;
}

bool IAPurchaseMenu::PackOwned() {
    for (int n : kPackVehicles)
        if (!Vehicles::IsPurchased(n)) return false;
    return true;
}

void IAPurchaseMenu::PrepCards() {
    playerVehicles = Vehicles::Load();
    int owned = 0;
    for (int i = 0; i < static_cast<int>(playerVehicles.size()); ++i) {
        PlayerController* veh = Vehicles::Controller(playerVehicles[i]);
        if (!veh || !veh->premium) continue;
        qb::SceneObject* card = shopSpawn ? qb::Instantiate(cardTemplate, shopSpawn) : nullptr;
        if (!card) {
            qb::Log::Warning("Premium shop: no card template or no place for the cards");
            return;
        }
        qb::SceneObject* productImage = card->Find(kProductImage);
        qb::SceneObject* header = card->Find(kHeader);
        if (auto* button = header ? header->Get<qb::Button>() : nullptr) {
            qb::Log::Info(qb::Concat("Setting onclick, car id is: ", veh->idNum));
            qb::Log::Info(qb::Concat("Current position in loop is ", i));
            button->onClick.AddListener([this, veh] { PurchasePremium(veh); });
        }
        if (Vehicles::IsPurchased(i)) {
            Show(card, "PurchasedImage");
            ++owned;
        }
        if (productImage) {
            qb::SceneObject* copy = qb::Instantiate(playerVehicles[i], productImage);
            copy->localPosition = {0, 0, 0};
            // The body keeps its place among the wheels; the vehicle is centred on the card by its ground point.
            if (qb::SceneObject* body = copy->Child("Vehicle")) body->localPosition = {0, 0, 0};
            if (qb::SceneObject* shadow = copy->Child("Square-Shadow")) shadow->SetActive(false);
            Vehicles::SetTint(*copy, Vehicles::kOwnColours);
            ReplayBody(*copy);
        }
        SetText(card, kCost, veh->cost);
        if (qb::SceneObject* name = card->Find("Border Image/Name"))
            if (auto* text = name->Get<qb::TextLabel>()) text->text = playerVehicles[i]->root()->name;
    }
    qb::SceneObject* pack = shopSpawn ? shopSpawn->Child("PremiumPackOne") : nullptr;
    if (PackOwned()) Show(pack, "PurchasedImage");
    int stillAdds = 0;
    for (int n : kPackVehicles)
        if (n < static_cast<int>(playerVehicles.size()) && !Vehicles::IsPurchased(n))
            if (PlayerController* veh = Vehicles::Controller(playerVehicles[n])) stillAdds += std::max(veh->cost, 0);
    totalPackCost = PackPrice(packOneCost, owned, stillAdds);
    SetText(pack, kCost, totalPackCost);
}

void IAPurchaseMenu::OpenPanel(qb::SceneObject* panel, bool open) {
    // A missing panel, or one without a MenuState, ends in a warning, so callers can pass scene
    // references unchecked.
    auto* menu = panel ? panel->Get<MenuState>() : nullptr;
    if (!menu) {
        qb::Log::Warning("Premium shop: no menu panel on '" + (panel ? panel->Path() : std::string("?")) + "'");
        return;
    }
    if (open)
        menu->OpenMenu();
    else
        menu->CloseMenu();
}

void IAPurchaseMenu::OpenMenu() {
    if (Online())
        OpenPanel(object(), true);
    else
        NoInternetConnection::ShowPanel();
}

void IAPurchaseMenu::OpenShop() {
    if (!Online()) {
        NoInternetConnection::ShowPanel();
        return;
    }
    OpenPanel(premiumShop, true);
    // The call is queued by its message name, so this string and the name in Describe must change
    // together.
    Invoke("AdjustPremiumCharacters", kAdjustDelay);
}

void IAPurchaseMenu::AdjustPremiumCharacters() {
    if (!shopSpawn) return;
    for (const auto& card : shopSpawn->children()) {
        if (card->name == "PremiumPackOne") continue;
        qb::SceneObject* productImage = card->Find(kProductImage);
        qb::SceneObject* copy = productImage ? productImage->Child(0) : nullptr;
        if (!copy) continue;
        copy->localPosition = {0, 0, 0};
        ReplayBody(*copy);
    }
}

void IAPurchaseMenu::NotEnoughGems() {
    // Close first, open second: each MenuState call overwrites MainMenu::openMenu, and the later
    // one must leave it true, or the back key would open the exit menu over the shop.
    OpenPanel(premiumShop, false);
    OpenPanel(object(), true);
}

// Common end of both purchases. The purchase flags must be stored before this call, since the card
// markers and the garage are both refreshed from them.
void IAPurchaseMenu::Unlocked() {
    if (Initialization::data) GameSounds::Play(Initialization::data->sounds.unlocked);
    UpdatePurchases();
    // The garage may be showing what was just bought, as a silhouette with its price.
    if (MainMenu::instance) MainMenu::instance->ShowPurchase();
}

void IAPurchaseMenu::PurchasePremium(PlayerController* car) {
    if (!car) return;
    // The vehicle's number picks its template: a number outside the list names none, and nothing is sold.
    if (car->idNum < 0 || car->idNum >= static_cast<int>(playerVehicles.size())) {
        qb::Log::Error(qb::Concat("Premium shop: vehicle number ", car->idNum, " is not in the vehicle list of ",
                                  static_cast<int>(playerVehicles.size())));
        return;
    }
    // An owned vehicle's card is marked as bought; a tap on it spends nothing.
    if (Vehicles::IsPurchased(car->idNum)) {
        qb::Log::Info(qb::Concat("Premium shop: vehicle ", car->idNum, " is already owned"));
        return;
    }
    // The gems and the ownership are stored together or not at all.
    qb::Store::Transaction purchase;
    if (!Wallet::RemoveGems(car->cost)) {
        NotEnoughGems();
        return;
    }
    qb::Store::SetInt(Vehicles::PurchaseKey(car->idNum), 1);
    DisplayCar::NewCar(playerVehicles[car->idNum]);
    Vehicles::SetTint(playerVehicles[car->idNum], Vehicles::kOwnColours);
    Unlocked();
}

void IAPurchaseMenu::PurchasePremiumPack() {
    if (PackOwned()) {
        qb::Log::Info("Premium shop: the pack is already owned");
        return;
    }
    // The gems and the three ownerships are stored together or not at all.
    qb::Store::Transaction purchase;
    if (!Wallet::RemoveGems(totalPackCost)) {
        NotEnoughGems();
        return;
    }
    for (int n : kPackVehicles) {
        qb::Store::SetInt(Vehicles::PurchaseKey(n), 1);
        // In colour in the garage from now on, as a vehicle bought alone is.
        if (n < static_cast<int>(playerVehicles.size())) Vehicles::SetTint(playerVehicles[n], Vehicles::kOwnColours);
    }
    Flash::Show();
    if (displayPackOne) {
        displayPackOne->SetActive(true);
        auto* clips = displayPackOne->Get<qb::Clips>();
        if (clips && clips->HasClip("DisplayPackIn")) clips->Play("DisplayPackIn");
        packShown_.Open(displayPackOne->name, displayPackOne, clips);
    }
    Unlocked();
}

void IAPurchaseMenu::UpdatePurchases() {
    if (!shopSpawn) return;
    // Counting starts at 1 because child 0 is taken to be the scene's pack card, handled
    // separately below. Reordering the children would leave a vehicle card out.
    for (int i = 1; i < shopSpawn->childCount(); ++i) {
        qb::SceneObject* card = shopSpawn->Child(i);
        qb::SceneObject* productImage = card->Find(kProductImage);
        qb::SceneObject* copy = productImage ? productImage->Child(0) : nullptr;
        auto* vehicle = copy ? copy->Get<PlayerController>() : nullptr;
        if (vehicle && vehicle->premium && Vehicles::IsPurchased(vehicle->idNum)) Show(card, "PurchasedImage");
    }
    if (PackOwned()) Show(shopSpawn->Child("PremiumPackOne"), "PurchasedImage");
}

QB_REGISTER(IAPurchaseMenu);

}  // namespace quobble
