#include "ui/DisplayCar.h"

#include "anim/Clips.h"
#include "base/Log.h"
#include "scene/SceneObject.h"
#include "ui/Flash.h"
#include "ui/Vehicles.h"

namespace quobble {

namespace {
// Drawn over the presentation's backdrop and rays, under its caption and button.
constexpr int kVehicleSibling = 2;
}  // namespace

void DisplayCar::Describe(qb::Schema<DisplayCar>& s) {
    s.Field("vehicleScale", &DisplayCar::vehicleScale);
    s.Message("DisplayCarOut", &DisplayCar::DisplayCarOut).Message("DestroyVehicle", &DisplayCar::DestroyVehicle);
}

void DisplayCar::Awake() {
    // The first presentation to wake keeps the role; a later one destroys its whole object, not
    // just this component.
    if (instance && instance.get() != this) {
        qb::Log::Warning("A second vehicle presentation removes itself: '" + object()->Path() + "'");
        qb::Destroy(object());
        return;
    }
    instance = this;
}

void DisplayCar::Start() {
    if (instance) anim = instance->object()->Get<qb::Clips>();
}

void DisplayCar::OnDestroy() {
    vehicle = nullptr;
}

void DisplayCar::NewCar(const qb::TemplateRef& vehicle) {
    DisplayCar* self = instance;
    if (!self || !vehicle) {
        qb::Log::Warning("No vehicle presentation in the scene");
        return;
    }
    qb::SceneObject* copy = qb::Instantiate(vehicle, self->object());
    if (!copy) return;
    copy->SetSiblingIndex(kVehicleSibling);
    copy->localScale = {self->vehicleScale, self->vehicleScale, 1};
    if (qb::SceneObject* body = copy->Child("Vehicle")) body->SetWorldPosition({0, 0, 0});
    if (qb::SceneObject* shadow = copy->Child("Square-Shadow")) shadow->SetActive(false);
    // The template may still be the silhouette at this moment.
    Vehicles::SetTint(*copy, Vehicles::kOwnColours);
    Flash::Show();
    if (self->anim) self->anim->Play("DisplayCarIn");
    self->layer_.Open(self->object()->name, self->object(), self->anim);
    self->vehicle = copy;
}

void DisplayCar::DisplayCarOut() {
    if (!instance) return;
    if (instance->anim) instance->anim->Play("DisplayCarOut");
    instance->layer_.Close();
}

void DisplayCar::DestroyVehicle() {
    if (vehicle) qb::Destroy(vehicle);
    // Cleared so that a second call does not destroy the same copy again.
    vehicle = nullptr;
}

QB_REGISTER(DisplayCar);

}  // namespace quobble
