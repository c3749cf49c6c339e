#pragma once

#include <string>

#include "scene/Component.h"

namespace quobble {

// One star of the rating dialog. The five are siblings in order, so a star's sibling position is its value; the
// chosen star and every one before it show filled.
class RateStars : public qb::Component {
    QB_COMPONENT(RateStars)
public:
    static void Describe(qb::Schema<RateStars>& s);
    void Update() override;

    void Pressed();

    std::string star;      // sprite of an empty star
    std::string starFill;  // sprite of a filled star
};

}  // namespace quobble
