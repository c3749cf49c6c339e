/*
 * Exposes a group's alpha and touch flags to scene data; GroupStateOf combines them up the parent
 * chain.
 */
#include "widgets/TransparencyGroup.h"

namespace qb {

void TransparencyGroup::Describe(Schema<TransparencyGroup>& s) {
    s.Field("alpha", &TransparencyGroup::alpha)
        .Field("interactable", &TransparencyGroup::interactable)
        .Field("blocksRaycasts", &TransparencyGroup::blocksRaycasts);
}

bool TransparencyGroup::SetAnimated(std::string_view property, float value) {
    // The touch flags cannot be animated, only alpha.
    if (property != "alpha") return false;
    alpha = value;
    return true;
}

QB_REGISTER(TransparencyGroup);

}  // namespace qb
