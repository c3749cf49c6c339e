#pragma once

#include <vector>

#include "scene/Component.h"
#include "scene/Template.h"

namespace qb {
class SceneObject;
}

namespace quobble {

// The roadside props: a pool of every prop template in each layer, and a random prop placed in a layer whenever the
// layer asks for the next one.
class SpawnEnvironment : public qb::Component {
    QB_COMPONENT(SpawnEnvironment)
public:
    static void Describe(qb::Schema<SpawnEnvironment>& s);
    void Start() override;

    void InitializeObjects();
    qb::Routine Spawn(int layer);
    // For scene events.
    void SpawnObjects(int layer);

    std::vector<qb::SceneObject*> layers;
    std::vector<qb::TemplateRef> environments;
    std::vector<std::vector<qb::SceneObject*>> props;  // [layer][template]
};

}  // namespace quobble
