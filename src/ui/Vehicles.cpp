/*
 * Loads the vehicle templates, answers whether one is bought, and colours vehicles. A vehicle's
 * number is its index in the loaded list, and the same number forms its purchase key in the store.
 * Instantiate reads the tint from the template's prototype and applies it to the new copy.
 */
#include "ui/Vehicles.h"

#include "base/Log.h"
#include "base/Text.h"
#include "core/PlayerController.h"
#include "scene/Resources.h"
#include "scene/SceneObject.h"
#include "storage/Store.h"
#include "widgets/Image.h"

namespace quobble {

namespace {
constexpr const char* kParts[] = {"Body", "Wheel LB", "Wheel RB", "Wheel RF"};
}

std::vector<qb::TemplateRef> Vehicles::Load() {
    std::vector<qb::TemplateRef> list = qb::Resources::LoadAll("Game/Prefab/Player");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const PlayerController* vehicle = Controller(list[i]);
        // A mismatch is only logged: the template stays in the list, so later positions do not
        // shift.
        if (!vehicle)
            qb::Log::Warning("Vehicle template " + list[i]->file + " has no PlayerController");
        else if (vehicle->idNum != static_cast<int>(i))
            qb::Log::Warning(qb::Concat("Vehicle template ", list[i]->file, " has idNum ", vehicle->idNum,
                                        " at position ", static_cast<int>(i), " of the vehicle list")
                                 .view());
    }
    return list;
}

PlayerController* Vehicles::Controller(const qb::TemplateRef& vehicle) {
    return vehicle ? vehicle->Get<PlayerController>() : nullptr;
}

std::string Vehicles::PurchaseKey(int number) {
    // Number 3 gives "PlayerVehicle3Purchased". Changing this format would orphan purchases
    // already stored.
    return qb::Concat("PlayerVehicle", number, "Purchased").str();
}

bool Vehicles::IsPurchased(int number) {
    return qb::Store::GetInt(PurchaseKey(number)) == 1;
}

void Vehicles::SetTint(qb::SceneObject& vehicle, qb::Color tint) {
    qb::SceneObject* parts = vehicle.Child("Vehicle");
    // A vehicle without this child is left as it is, and a missing part or image is skipped while
    // the others are still tinted.
    if (!parts) return;
    for (const char* name : kParts) {
        qb::SceneObject* part = parts->Child(name);
        if (auto* image = part ? part->Get<qb::Image>() : nullptr) image->color = tint;
    }
}

void Vehicles::SetTint(const qb::TemplateRef& vehicle, qb::Color tint) {
    if (vehicle && vehicle->root()) SetTint(*vehicle->root(), tint);
}

qb::Color Vehicles::TintOf(const qb::SceneObject& vehicle) {
    qb::SceneObject* body = vehicle.Find("Vehicle/Body");
    // The body stands for all four parts, since SetTint gives them one colour; without a body
    // image the answer is white.
    auto* image = body ? body->Get<qb::Image>() : nullptr;
    return image ? image->color : kOwnColours;
}

qb::SceneObject* Vehicles::Instantiate(const qb::TemplateRef& vehicle, qb::SceneObject* parent) {
    qb::SceneObject* copy = qb::Instantiate(vehicle, parent);
    // Tinting the prototype does not reach its copies, so the colour is carried over here.
    if (copy && vehicle->root()) SetTint(*copy, TintOf(*vehicle->root()));
    return copy;
}

}  // namespace quobble
