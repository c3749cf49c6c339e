#pragma once

#include <vector>

#include "scene/Component.h"
#include "scene/Template.h"

namespace qb {
class SceneObject;
}

namespace quobble {

// Keeps a pool of wind gusts, one per template, and switches a few of them on at random every couple of seconds,
// whatever the run is doing.
class SpawnWind : public qb::Component {
    QB_COMPONENT(SpawnWind)
public:
    void Start() override;

    qb::Routine StartSpawning();

    std::vector<qb::TemplateRef> winds;
    std::vector<qb::SceneObject*> windInstances;
};

}  // namespace quobble
