/*
 * Exposes the image's fields to the schema and gives animations two ways in: a sprite by name, and
 * single float properties that AnimateColor applies to the colour, its result telling whether the
 * property was taken.
 */
#include "widgets/Image.h"

#include "render/SpriteField.h"
#include "scene/SceneObject.h"

#include "widgets/Widget.h"

namespace qb {

void Image::Describe(Schema<Image>& s) {
    s.Field("sprite", &Image::sprite_)
        .Field("color", &Image::color)
        .Field("size", &Image::size)
        .Field("raycastTarget", &Image::raycastTarget)
        .Field("flipX", &Image::flipX)
        .Field("pixelSnap", &Image::pixelSnap);
}

bool Image::SetAnimatedSprite(const std::string& s) {
    SetSprite(s);
    // The name is not checked here, so the answer is true even for a sprite that turns out to be
    // missing.
    return true;
}

bool Image::SetAnimated(std::string_view property, float value) {
    return AnimateColor(color, property, value);
}

QB_REGISTER(Image);

void SetImageSprite(SceneObject* o, const std::string& sprite) {
    if (auto* image = o ? o->Get<Image>() : nullptr) image->SetSprite(sprite);
}

}  // namespace qb
