#include "widgets/Canvas.h"

#include <algorithm>
#include <cstdint>

#include "input/Input.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"

namespace qb {

void Canvas::Describe(Schema<Canvas>& s) {
    s.Field("referenceSize", &Canvas::referenceSize);
}

float Canvas::ScaleFor(int width, int height) const {
    if (referenceSize.x <= 0 || referenceSize.y <= 0) return 1;
    // The smaller ratio keeps the whole reference layout visible: 1080 x 2400 gives min(1, 1.25) =
    // 1, leaving 480 spare units of height.
    return std::min(width / referenceSize.x, height / referenceSize.y);
}

Affine Canvas::ToPixels(int width, int height) const {
    const float k = ScaleFor(width, height);
    return {k, 0, 0, -k, width * 0.5f, height * 0.5f};
}

bool Canvas::SpaceToPixels(int width, int height, Affine& toPixels) const {
    toPixels = ToPixels(width, height);
    return true;
}

namespace {

// Every rect of the subtree, inactive ones too, so a screen that shows later is already in place.
void Fit(SceneObject& o, const LayoutArea& area, const LayoutArea& screen) {
    LayoutArea inner = area;
    if (auto* rect = o.Get<LayoutRect>()) inner = rect->Fit(area, screen);
    for (size_t i = 0; i < o.children().size(); ++i)
        Fit(*o.children()[i], inner, screen);
}

}  // namespace

void Canvas::LayOut(Scene& scene, int width, int height) {
    // Each canvas already does nothing while its output and safe area stay the same; the walk over the roots is
    // spared too while no root came, went or gained a component (a new canvas) since.
    struct Last {
        std::uint64_t scene = 0, roots = 0;
        int width = 0, height = 0;
        ScreenInsets insets;
        bool operator==(const Last&) const = default;
    };
    static Last last;
    const Last now{scene.id(), scene.rootsVersion(), width, height, Input::safeAreaInsets()};
    if (now == last) return;
    last = now;
    for (auto& root : scene.roots())
        if (auto* canvas = root->Get<Canvas>()) canvas->LayOut(width, height);
}

void Canvas::LayOut(int width, int height) {
    if (width <= 0 || height <= 0) return;
    const float k = ScaleFor(width, height);
    const Vec2 area{width / k, height / k};
    const ScreenInsets in = Input::safeAreaInsets();
    // Areas hold the size beyond the reference and the offset of the centre. At 1080 x 2400 the
    // screen is {0, 480}; a top inset of 100 makes the safe area {0, 380} with its centre at y =
    // -50, as y points up.
    const LayoutArea screen{area - referenceSize, {0, 0}};
    const LayoutArea safe{
        {area.x - (in.left + in.right) / k - referenceSize.x, area.y - (in.top + in.bottom) / k - referenceSize.y},
        {(in.left - in.right) / (2 * k), (in.bottom - in.top) / (2 * k)}};
    // On a 1080 x 1920 screen without insets both areas are zero, so the flag makes sure that the
    // first pass still runs.
    if (laidOut_ && safe == safe_ && screen == screen_) return;
    laidOut_ = true;
    safe_ = safe;
    screen_ = screen;
    // The root itself stays at the origin: canvas space is its parent space.
    for (size_t i = 0; i < object()->children().size(); ++i)
        Fit(*object()->children()[i], safe_, screen_);
}

QB_REGISTER(Canvas);

}  // namespace qb
