/*
 * Records a tapped star's sibling position in the shared ExitMenu::stars; each star compares its
 * own position with that every frame, so no star has to notify the others.
 */
#include "ui/RateStars.h"

#include "scene/SceneObject.h"
#include "ui/ExitMenu.h"
#include "widgets/Image.h"

namespace quobble {

void RateStars::Describe(qb::Schema<RateStars>& s) {
    s.Field("star", &RateStars::star).Field("starFill", &RateStars::starFill);
    s.Message("Pressed", &RateStars::Pressed);
}

void RateStars::Pressed() {
    ExitMenu::stars = object()->SiblingIndex();
}

void RateStars::Update() {
    auto* image = object()->Get<qb::Image>();
    if (!image) return;
    // With stars at 2, positions 0 to 2 show starFill and 3 onwards star.
    const std::string& wanted = ExitMenu::stars < object()->SiblingIndex() ? star : starFill;
    if (image->sprite() != wanted) image->SetSprite(wanted);
}

QB_REGISTER(RateStars);

}  // namespace quobble
