#include "widgets/Image.h"

#include <cmath>

#include "render/DrawList.h"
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

Image::Placed Image::Place(const Affine& m) const {
    WidgetRect r = RectOf(*object(), size);
    Placed p;
    p.centre = m.Apply(r.centre);
    Vec2 s = m.Scale();
    p.size = {r.size.x * s.x * (flipX ? -1.0 : 1.0), r.size.y * s.y};
    if (pixelSnap) {
        Vec2 half{std::fabs(p.size.x) * 0.5, std::fabs(p.size.y) * 0.5};
        p.centre = Vec2{std::floor(p.centre.x - half.x), std::floor(p.centre.y - half.y)} + half;
    }
    // Pixels are y down, so a counter-clockwise world rotation is the negative of the mapped angle.
    p.rotation = -m.RotationDegrees();
    return p;
}

void Image::Draw(DrawList& list, const DrawPlace& at) const {
    if (!sprite_.valid()) return;
    const Placed p = Place(at.toPixels);
    // A held button's images are darker.
    const float k = at.pressed ? 0.8f : 1.0f;
    list.Add(SpriteItem{sprite_, p.centre, p.size, static_cast<float>(p.rotation),
                        Color{color.r * k, color.g * k, color.b * k, color.a * at.alpha}});
}

void Image::Prepare(std::vector<SpriteNeed>& needs, const Affine& toPixels, bool visible) const {
    if (!sprite_.valid()) return;
    needs.push_back({sprite_, Place(toPixels).size, visible && enabled()});
}

QB_REGISTER(Image);

void SetImageSprite(SceneObject* o, const std::string& sprite) {
    if (auto* image = o ? o->Get<Image>() : nullptr) image->SetSprite(sprite);
}

}  // namespace qb
