#pragma once

#include "base/Math.h"
#include "scene/Component.h"

namespace quobble {

// Browses the garage with a horizontal swipe over the shown vehicle, as the arrows do: to the left the next vehicle,
// to the right the one before. A swipe counts when it starts on the vehicle with nothing of the canvas over it (no
// panel, presentation or transition), runs further sideways than up or down and further than a short drag.
class GarageSwipe : public qb::Component {
    QB_COMPONENT(GarageSwipe)
public:
    static void Describe(qb::Schema<GarageSwipe>& s);
    void Update() override;

private:
    // The shown vehicle's drawn parts on the screen (pixels, y up) hold the point.
    bool OverVehicle(qb::Vec2 point) const;

    bool tracking_ = false;
    qb::Vec2 from_;
};

}  // namespace quobble
