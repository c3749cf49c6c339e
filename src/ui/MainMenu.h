#pragma once

#include <string>
#include <vector>

#include "base/Math.h"
#include "scene/Component.h"
#include "scene/SceneRef.h"
#include "scene/Shared.h"
#include "scene/Template.h"

namespace qb {
class SceneObject;
}

namespace quobble {

class DeadMenu;
class ExitMenu;
class IAPurchaseMenu;
class PlayerController;

// The main menu and garage: one vehicle at a time drives in under "Traffic"; next and previous step through the
// vehicle list with wrap-around; a vehicle not owned is a black silhouette with a buy button priced in coins, or in
// gems for a premium vehicle. It also owns the back key of the menu and the coin balance at the press of play.
class MainMenu : public qb::Component {
    QB_COMPONENT(MainMenu)
public:
    static inline qb::Shared<bool> openMenu{"openMenu"};
    static inline qb::Shared<int> startCoins{"startCoins"};
    static inline qb::SceneRef<MainMenu> instance;

    static void Describe(qb::Schema<MainMenu>& s);
    void Awake() override;
    void Start() override;
    void Update() override;

    void Play();
    void NextCar();
    void BeforeCar();
    void Buy();
    void CheckPurchase();
    void NewVehicle();
    void CarColors(qb::Color col);
    static void ActivateMark(const std::string& name);
    // A vehicle bought elsewhere (the premium shop) may be the one shown: it comes out of its silhouette at once.
    void ShowPurchase();

    ExitMenu* exit = nullptr;
    DeadMenu* dead = nullptr;            // the end screen's death count, refreshed from the store at menu start
    qb::SceneObject* traffic = nullptr;  // the scene object "Traffic" the shown vehicle is created under
    qb::SceneObject* play = nullptr;
    // With a child "Price" (a label) holding the icons "Gem Image" and "Coin Image", and "Missing", which says how
    // much more the player needs while the price is out of reach.
    qb::SceneObject* buy = nullptr;
    qb::SceneObject* challenges = nullptr;
    IAPurchaseMenu* iapMenu = nullptr;
    qb::SceneObject* showNew = nullptr;  // the badge announcing the new vehicle pack
    std::vector<qb::TemplateRef> playerVehicles;
    PlayerController* player = nullptr;  // of the selected vehicle's template, not of the shown copy
    int selectedVehicle = 0;

    static constexpr qb::Color kPriceColour{0.149f, 0.196f, 0.290f, 1};      // #26324a
    static constexpr qb::Color kUnaffordableColour{0.84f, 0.19f, 0.16f, 1};  // #d63029

private:
    void ShowVehicle();
    // The price in a warning colour, and what is missing, while the wallet holds less than the shown price.
    void ShowAffordability();
    void FirstPurchaseEvent();
    void PlayUnlockSound();
};

}  // namespace quobble
