#pragma once

#include <vector>

#include "base/Math.h"
#include "scene/Component.h"
#include "scene/Template.h"

namespace qb {
class SceneObject;
}

namespace quobble {

// A conveyor of grass strips that follow each other without a gap: the current strip runs to the end while the
// following one starts behind it, and each strip that has run out is replaced by a new one.
class SpawnGrass : public qb::Component {
    QB_COMPONENT(SpawnGrass)
public:
    static void Describe(qb::Schema<SpawnGrass>& s);
    void Start() override;
    void FixedUpdate() override;
    void DestroyGrass();

    bool first = true;
    qb::Vec2 firstPos, spawnPos, endPos;
    float journeyOne = 0;
    float journeyTwo = 0;
    float spawnDelay = 0.5f;
    qb::TemplateRef grass;
    // [0] the following strip, [1] the current strip, [2] the strip that has just run out.
    std::vector<qb::SceneObject*> spawnedGrass;
    float speed = 0.1f;

private:
    qb::SceneObject* MakeStrip(qb::Vec2 at);
};

}  // namespace quobble
