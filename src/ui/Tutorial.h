#pragma once

#include "scene/Component.h"

namespace qb {
class Clips;
}

namespace quobble {

// The tutorial scene's steps: each "Next" shrinks the demonstration circle, whose end event calls Change to show
// the next demonstration and grow the circle again; after the last one the game scene loads.
class Tutorial : public qb::Component {
    QB_COMPONENT(Tutorial)
public:
    static void Describe(qb::Schema<Tutorial>& s);
    void Start() override;

    void Next();
    void Change();

    int n = 0;
    qb::Clips* anim = nullptr;

private:
    qb::Clips* Own() const;
};

}  // namespace quobble
