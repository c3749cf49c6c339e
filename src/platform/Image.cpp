/*
 * Describes an image widget's fields to the schema and lets animations change its sprite and
 * colour.
 */
#include "Image.h"

#include "Widget.h"

namespace qb {

void Image::Describe(Schema<Image>& s) {
    s.Field("sprite", &Image::sprite_)
        .Field("color", &Image::color)
        .Field("size", &Image::size)
        .Field("raycastTarget", &Image::raycastTarget)
        .Field("flipX", &Image::flipX)
        .Field("pixelSnap", &Image::pixelSnap);
}

void Image::SetSprite(const std::string& s) {
    // Setting the same name again keeps handleValid, so only a real change marks the handle as
    // stale.
    if (s == sprite_) return;
    sprite_ = s;
    handleValid = false;
}

bool Image::SetAnimatedSprite(const std::string& s) {
    SetSprite(s);
    return true;
}

bool Image::SetAnimated(std::string_view property, float value) {
    return AnimateColor(color, property, value);
}

QB_REGISTER(Image);

}  // namespace qb
