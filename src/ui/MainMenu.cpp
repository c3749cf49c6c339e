#include "MainMenu.h"

#include <string>

#include "anim/Clips.h"
#include "base/Log.h"
#include "base/Text.h"
#include "core/GameLog.h"
#include "core/Initialization.h"
#include "core/PlayerController.h"
#include "device/Analytics.h"
#include "economy/DeadMenu.h"
#include "economy/Wallet.h"
#include "input/Input.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"
#include "scene/StateDump.h"
#include "storage/Store.h"
#include "ui/DisplayCar.h"
#include "ui/ExitMenu.h"
#include "ui/GameSounds.h"
#include "ui/IAPurchaseMenu.h"
#include "ui/StartMenu.h"
#include "ui/Vehicles.h"
#include "widgets/LayerStack.h"
#include "widgets/TextLabel.h"

namespace quobble {

namespace {

const qb::StateEntry kSelectedVehicle("selectedVehicle", [] {
    return MainMenu::instance ? MainMenu::instance->selectedVehicle : qb::Store::GetInt("SelectedVehicle");
});

// The first coin purchase worth reporting is that of the cheapest vehicle.
constexpr int kFirstPurchasePrice = 100;

// The shown vehicle goes under the world's "Traffic" object when the scene does not name it.
qb::SceneObject* FindTraffic() {
    qb::Scene* scene = qb::Scene::Active();
    qb::SceneObject* world = scene ? scene->Root("World") : nullptr;
    return world ? world->Find("Road/Traffic") : nullptr;
}

void SetActive(qb::SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}

}  // namespace

void MainMenu::Describe(qb::Schema<MainMenu>& s) {
    s.Field("exit", &MainMenu::exit)
        .Field("dead", &MainMenu::dead)
        .Field("traffic", &MainMenu::traffic)
        .Field("play", &MainMenu::play)
        .Field("buy", &MainMenu::buy)
        .Field("challenges", &MainMenu::challenges)
        .Field("iapMenu", &MainMenu::iapMenu)
        .Field("showNew", &MainMenu::showNew);
    s.Message("Play", &MainMenu::Play)
        .Message("NextCar", &MainMenu::NextCar)
        .Message("BeforeCar", &MainMenu::BeforeCar)
        .Message("Buy", &MainMenu::Buy);
}

void MainMenu::Awake() {
    instance = this;
    qb::Analytics::Initialize();
}

void MainMenu::Start() {
    if (!StartMenu::restarted) startCoins = 0;
    if (dead) dead->deaths = qb::Store::GetInt("Deaths");
    // The flag is static and may still hold the value of an earlier menu; left true, it would
    // block the back key in Update.
    openMenu = false;
    selectedVehicle = qb::Store::GetInt("SelectedVehicle");
    playerVehicles = Vehicles::Load();
    if (playerVehicles.empty()) {
        qb::Log::Warning("No vehicle templates under Game/Prefab/Player");
        return;
    }
    // A stored choice beyond the list (vehicles removed since) names no vehicle; the first one stands in.
    if (selectedVehicle < 0 || selectedVehicle >= static_cast<int>(playerVehicles.size())) {
        qb::Log::Warning(qb::Concat("Stored vehicle ", selectedVehicle, " is not in the list of ",
                                    static_cast<int>(playerVehicles.size()), " vehicles: showing vehicle 0"));
        selectedVehicle = 0;
    }
    if (!traffic) traffic = FindTraffic();
    if (!traffic) qb::Log::Warning("Main menu: no \"Traffic\" object to drive the vehicle in under");
    ShowVehicle();
    // The badge appears once per store: the first start finds no 1 here, shows it and writes 1, so
    // later starts leave it alone.
    if (qb::Store::GetInt("PackOne") != 1) {
        SetActive(showNew, true);
        qb::Store::SetInt("PackOne", 1);
    }
}

void MainMenu::Update() {
    // The wallet changes under the garage (a reward collected, coins counted up).
    if (buy && buy->activeSelf()) ShowAffordability();
    // Only the menu itself takes the back key: not under a panel, a pop-up, a presentation, a video or a transition.
    if (!qb::Input::GetBackKeyDown() || !qb::LayerStack::ScreenTakesInput()) return;
    if (exit) exit->OpenMenu();
    GameLog::Tagged("Main Menu", "Exit Game(Android/WebGL/PC/Editor).");
}

void MainMenu::Play() {
    startCoins = Wallet::GetCoins();
}

void MainMenu::NextCar() {
    qb::Log::Info("Going left...");
    qb::Log::Info("Check for any cars next");
    // A step is refused until the last copy has driven in, so quick taps can't stack up vehicles.
    // With nine vehicles, 7 steps to 8 and 8 wraps to 0.
    if (!PlayerController::finishedDriveIn || playerVehicles.empty()) return;
    if (selectedVehicle < static_cast<int>(playerVehicles.size()) - 1) {
        qb::Log::Info("Bring out next available player vehicle");
        ++selectedVehicle;
    } else {
        qb::Log::Info("Restart all the way around and go to first vehicle");
        selectedVehicle = 0;
    }
    NewVehicle();
}

void MainMenu::BeforeCar() {
    qb::Log::Info("Check for any cars previous");
    if (!PlayerController::finishedDriveIn || playerVehicles.empty()) return;
    if (selectedVehicle >= 1) {
        qb::Log::Info("Bring out previous player vehicle");
        --selectedVehicle;
    } else {
        qb::Log::Info("Restart all the way around and go to last vehicle");
        selectedVehicle = static_cast<int>(playerVehicles.size()) - 1;
    }
    NewVehicle();
}

void MainMenu::NewVehicle() {
    qb::Log::Info("Bringing out new vehicle");
    qb::Log::Info("Not a premium vehicle, so drive out old car and bring in new car");
    // playerController is taken as the vehicle on show, so it is sent out before ShowVehicle makes
    // the next copy.
    if (PlayerController::playerController) PlayerController::playerController->DriveOut();
    qb::Log::Info("New car in, check if purchased");
    ShowVehicle();
}

// The selected vehicle's buttons and colours first, so the copy made afterwards already wears them.
void MainMenu::ShowVehicle() {
    // The index isn't checked here: callers make sure that the list isn't empty and that the
    // selection lies within it.
    player = Vehicles::Controller(playerVehicles[selectedVehicle]);
    CheckPurchase();
    // Without a parent object the buttons are set but no copy is made, and finishedDriveIn stays
    // as it was, so stepping isn't held up by a drive-in that never starts.
    if (!traffic) return;
    Vehicles::Instantiate(playerVehicles[selectedVehicle], traffic);
    // The copy starts its drive-in with the next frame; until it is in, no further step makes another.
    PlayerController::finishedDriveIn = false;
}

void MainMenu::CheckPurchase() {
    qb::Log::Info("Checking purchase...");
    const bool locked = player && player->cost >= 1 && qb::Store::GetInt(Vehicles::PurchaseKey(selectedVehicle)) == 0;
    if (locked) {
        qb::Log::Info("Player has not purchased this vehicle, disable color");
        qb::SceneObject* price = buy ? buy->Child("Price") : nullptr;
        if (auto* label = price ? price->Get<qb::TextLabel>() : nullptr) label->text = std::to_string(player->cost);
        if (price) {
            SetActive(price->Child("Gem Image"), player->premium);
            SetActive(price->Child("Coin Image"), !player->premium);
        }
        SetActive(buy, true);
        SetActive(play, false);
        SetActive(challenges, false);
        ShowAffordability();
        CarColors(Vehicles::kSilhouette);
    } else {
        qb::Log::Info("Player has purchased this vehicle, make playable");
        SetActive(buy, false);
        SetActive(play, true);
        SetActive(challenges, true);
        qb::Store::SetInt("SelectedVehicle", selectedVehicle);
    }
}

void MainMenu::ShowAffordability() {
    if (!player || !buy) return;
    const int have = player->premium ? Wallet::GetGems() : Wallet::GetCoins();
    const int missing = player->cost - have;
    qb::SceneObject* price = buy->Child("Price");
    if (auto* label = price ? price->Get<qb::TextLabel>() : nullptr)
        label->color = missing > 0 ? kUnaffordableColour : kPriceColour;
    qb::SceneObject* note = buy->Child("Missing");
    SetActive(note, missing > 0);
    if (missing > 0 && note) qb::SetLabelText(note->Child("Text"), qb::Concat("need ", missing, " more").str());
}

void MainMenu::CarColors(qb::Color col) {
    if (selectedVehicle >= 0 && selectedVehicle < static_cast<int>(playerVehicles.size()))
        Vehicles::SetTint(playerVehicles[selectedVehicle], col);
}

void MainMenu::Buy() {
    qb::Log::Info("In purchase function");
    PlayerController* shown = PlayerController::playerController;
    if (!shown || playerVehicles.empty()) return;
    const int cost = shown->cost;
    const bool premium = shown->premium;
    const qb::TemplateRef& vehicle = playerVehicles[selectedVehicle];
    // Ownership, selection and the lower balance are stored together or not at all.
    qb::Store::Transaction purchase;
    if (!premium && cost <= Wallet::GetCoins()) {
        qb::Store::SetInt(Vehicles::PurchaseKey(selectedVehicle), 1);
        CheckPurchase();
        Wallet::RemoveCoins(cost);
        DisplayCar::NewCar(vehicle);
        CarColors(Vehicles::kOwnColours);
        PlayUnlockSound();
        NewVehicle();
        if (cost == kFirstPurchasePrice) FirstPurchaseEvent();
    } else if (premium && cost <= Wallet::GetGems()) {
        if (!Wallet::RemoveGems(cost)) return;
        qb::Store::SetInt(Vehicles::PurchaseKey(selectedVehicle), 1);
        CheckPurchase();
        DisplayCar::NewCar(vehicle);
        CarColors(Vehicles::kOwnColours);
        PlayUnlockSound();
        NewVehicle();
        if (iapMenu) iapMenu->UpdatePurchases();
    } else if (premium) {
        if (iapMenu) iapMenu->OpenMenu();
    } else {
        qb::Log::Info(qb::Concat("Not enough coins: ", cost - Wallet::GetCoins(), " more needed"));
        ShowAffordability();
    }
}

void MainMenu::ShowPurchase() {
    if (playerVehicles.empty() || !Vehicles::IsPurchased(selectedVehicle)) return;
    CheckPurchase();
    CarColors(Vehicles::kOwnColours);
    // Tinting the template serves later copies; the copy already standing in the garage is a
    // separate object and needs its own tint.
    if (PlayerController* shown = PlayerController::playerController)
        Vehicles::SetTint(*shown->object(), Vehicles::kOwnColours);
}

void MainMenu::PlayUnlockSound() {
    if (Initialization::data) GameSounds::Play(Initialization::data->sounds.unlocked);
}

void MainMenu::FirstPurchaseEvent() {
    qb::Log::Info("Purchased first possible vehicle, update event");
    const qb::AnalyticsResult result = qb::Analytics::CustomEvent(
        "MadeFirstPurchase", {{"Player ID: ", qb::Store::GetString("Username")}, {"Purchased: ", true}});
    // The outcome is just logged; the purchase is complete by now and doesn't depend on it.
    switch (result) {
        case qb::AnalyticsResult::Ok:
            qb::Log::Info("Successfully sent event");
            break;
        case qb::AnalyticsResult::InvalidData:
            qb::Log::Info("Event Data was invalid");
            break;
        case qb::AnalyticsResult::NotInitialized:
            qb::Log::Info("Analytics is not initialized");
            break;
        case qb::AnalyticsResult::TooManyRequests:
            qb::Log::Info("Too many event requests");
            break;
        default:
            break;
    }
}

void MainMenu::ActivateMark(const std::string& name) {
    qb::SceneObject* button = instance ? instance->object()->Child(name) : nullptr;
    qb::SceneObject* mark = button ? button->Child("Mark") : nullptr;
    if (auto* clips = mark ? mark->Get<qb::Clips>() : nullptr)
        clips->Play("MarkGrow");
    else
        qb::Log::Warning("Main menu has no mark on a button named '" + name + "'");
    // Stored even when no mark was found: Mark builds the same key from its button's name and
    // raises itself at its next start. A button named "Shop" uses "ShopMark".
    qb::Store::SetInt(name + "Mark", 1);
}

QB_REGISTER(MainMenu);

}  // namespace quobble
