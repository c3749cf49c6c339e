#pragma once

#include <string>
#include <vector>

#include "base/Math.h"
#include "scene/Template.h"

namespace qb {
class SceneObject;
}

namespace quobble {

class PlayerController;

// The vehicle list that the garage and the shop share: the templates under "Game/Prefab/Player" in file-name order,
// a vehicle's number being its position, and what both do to them. The only colour they change is the tint of a
// vehicle's four part images, "Body", "Wheel LB", "Wheel RB" and "Wheel RF" under its child "Vehicle": black for a
// locked vehicle's silhouette, white for the sprites' own colours.
class Vehicles {
public:
    static constexpr qb::Color kSilhouette{0, 0, 0, 1};
    static constexpr qb::Color kOwnColours{1, 1, 1, 1};

    // The list, with a warning for a template whose number (idNum) is not its position or that has no vehicle.
    static std::vector<qb::TemplateRef> Load();
    // The vehicle component of a template's prototype (its price, its number); null when it has none.
    static PlayerController* Controller(const qb::TemplateRef& vehicle);
    // "PlayerVehicle" + number + "Purchased": 1 once the vehicle is bought.
    static std::string PurchaseKey(int number);
    static bool IsPurchased(int number);

    static void SetTint(qb::SceneObject& vehicle, qb::Color tint);
    // The tint of a template is that of its prototype, which copies are not built from; a copy made here takes it.
    static void SetTint(const qb::TemplateRef& vehicle, qb::Color tint);
    static qb::Color TintOf(const qb::SceneObject& vehicle);
    // A copy of the template under parent, in the tint the template carries now.
    static qb::SceneObject* Instantiate(const qb::TemplateRef& vehicle, qb::SceneObject* parent);
};

}  // namespace quobble
