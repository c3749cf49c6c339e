#pragma once

#include "scene/Component.h"
#include "scene/SceneRef.h"
#include "scene/Template.h"
#include "widgets/Layer.h"

namespace qb {
class Clips;
class SceneObject;
}  // namespace qb

namespace quobble {

// The full-screen presentation of a vehicle just bought: a still copy of it in its own colours, brought in with a
// flash by the clip "DisplayCarIn" and taken away by "DisplayCarOut", at whose end the copy goes. A layer over the
// screen from the one clip to the other: its own dismiss control alone takes the input.
class DisplayCar : public qb::Component {
    QB_COMPONENT(DisplayCar)
public:
    static inline qb::SceneRef<DisplayCar> instance;

    static void Describe(qb::Schema<DisplayCar>& s);
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void NewCar(const qb::TemplateRef& vehicle);
    // Bound to the presentation's dismiss control.
    void DisplayCarOut();
    // Called by the event at the end of "DisplayCarOut".
    void DestroyVehicle();

    qb::SceneObject* vehicle = nullptr;  // the copy being presented
    qb::Clips* anim = nullptr;
    float vehicleScale = 1;  // the copy's size on the screen, against its size on the road

private:
    qb::Layer layer_;
};

}  // namespace quobble
