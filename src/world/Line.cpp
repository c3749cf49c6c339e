/*
 * Moves a marking along its track at the shared run speed times its own factor and starts it over
 * when the track runs out. A marking that reaches the middle while the shared flag is set also
 * switches on a sibling.
 */
#include "world/Line.h"

#include "core/PlayerController.h"
#include "scene/SceneObject.h"
#include "world/Track.h"

namespace quobble {

namespace {
constexpr float kMiddleX = 0.21f;
}

void Line::Describe(qb::Schema<Line>& s) {
    s.Field("speed", &Line::speed).Field("endPos", &Line::endPos);
}

void Line::Start() {
    first = true;
    journey = 0;
    startPos = object()->localPosition.xy();
}

void Line::FixedUpdate() {
    if (first && object()->WorldPosition().x <= kMiddleX) {
        if (qb::SceneObject* parent = object()->parent())
            if (qb::SceneObject* neighbour = parent->Child(1)) neighbour->SetActive(true);
        // Cleared even when no neighbour was found, so the lookup is not repeated every step.
        first = false;
    }
    if (!Track::Step(*object(), journey, startPos, endPos, PlayerController::staticSpeed * speed)) journey = 0;
}

QB_REGISTER(Line);

}  // namespace quobble
