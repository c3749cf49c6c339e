#pragma once

#include <vector>

#include "scene/Component.h"
#include "scene/Template.h"
#include "widgets/Layer.h"

namespace qb {
class SceneObject;
}

namespace quobble {

class PlayerController;

// The premium vehicle shop, on the shop panel (the panel that opens when gems run short). It builds one card per
// premium vehicle in the premium vehicle panel, after the scene's pack card "PremiumPackOne", and sells the vehicles
// and the pack of vehicles 6, 7 and 8 for gems.
class IAPurchaseMenu : public qb::Component {
    QB_COMPONENT(IAPurchaseMenu)
public:
    // The vehicles of the pack; these numbers are fixed.
    static constexpr int kPackVehicles[] = {6, 7, 8};

    static void Describe(qb::Schema<IAPurchaseMenu>& s);
    void Start() override;

    void PrepCards();
    // The shop panel, or the no-connection notice when offline.
    void OpenMenu();
    // The premium vehicle panel, or the no-connection notice when offline.
    void OpenShop();
    // Puts the card vehicles back in place once the panel has grown.
    void AdjustPremiumCharacters();
    void PurchasePremium(PlayerController* car);
    void PurchasePremiumPack();
    // Shows the owned markers of the cards whose vehicles are bought, and the pack's once all of it is.
    void UpdatePurchases();

    // The pack's price when `owned` premium vehicles are owned: the full price, divided among two or three owned,
    // but never above what the vehicles it still adds cost one by one (stillAdds; 0 when it adds none, and then the
    // pack only shows as bought).
    static int PackPrice(int packOneCost, int owned, int stillAdds);
    static bool PackOwned();

    qb::TemplateRef cardTemplate;
    qb::SceneObject* premiumShop = nullptr;
    qb::SceneObject* shopSpawn = nullptr;
    std::vector<qb::TemplateRef> playerVehicles;
    qb::SceneObject* displayPackOne = nullptr;
    int packOneCost = 900;
    int totalPackCost = 0;

private:
    void OpenPanel(qb::SceneObject* panel, bool open);
    // The gems did not suffice: the premium panel makes way for the shop panel.
    void NotEnoughGems();
    void Unlocked();

    // The pack's presentation over the shop, until its own dismiss control takes it away (it switches itself off).
    qb::Layer packShown_;
};

}  // namespace quobble
