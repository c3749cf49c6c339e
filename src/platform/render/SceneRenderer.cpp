#include "render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "base/Affine.h"
#include "render/ParticleEffect.h"
#include "render/Video.h"
#include "render/View.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"
#include "widgets/Button.h"
#include "widgets/Canvas.h"
#include "widgets/Image.h"
#include "widgets/ScrollRect.h"
#include "widgets/TextLabel.h"
#include "widgets/TransparencyGroup.h"
#include "widgets/Widget.h"

namespace qb {

namespace {

struct Context {
    Video& video;
    std::optional<PixelRect> clip;  // the viewport of the scroll views being drawn, when any
};

// The output pixels a scroll view's viewport covers, within the clip already in force; nothing when none.
std::optional<PixelRect> ViewportClip(const Context& ctx, const SceneObject& o, const Affine& m) {
    const WidgetRect r = RectOf(o, {0, 0});
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const double sx : {-0.5, 0.5})
        for (const double sy : {-0.5, 0.5}) {
            const Vec2 p = m.Apply({r.centre.x + sx * r.size.x, r.centre.y + sy * r.size.y});
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
    if (ctx.clip) {
        x0 = std::max(x0, double(ctx.clip->x)), y0 = std::max(y0, double(ctx.clip->y));
        x1 = std::min(x1, double(ctx.clip->x + ctx.clip->w)), y1 = std::min(y1, double(ctx.clip->y + ctx.clip->h));
    }
    const PixelRect clip{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)),
                         static_cast<int>(std::lround(x1 - x0)), static_cast<int>(std::lround(y1 - y0))};
    if (clip.w <= 0 || clip.h <= 0) return std::nullopt;
    return clip;
}

Color Tinted(Color c, float alpha, bool pressed) {
    float k = pressed ? 0.8f : 1.0f;
    return {c.r * k, c.g * k, c.b * k, c.a * alpha};
}

// Where an image lands in output pixels: centre, size (negative x when mirrored) and rotation.
struct Placed {
    Vec2 centre, size;
    double rotation;
};

Placed Place(const Image& img, const Affine& m) {
    WidgetRect r = RectOf(*img.object(), img.size);
    Placed p;
    p.centre = m.Apply(r.centre);
    Vec2 s = m.Scale();
    p.size = {r.size.x * s.x * (img.flipX ? -1.0 : 1.0), r.size.y * s.y};
    if (img.pixelSnap) {
        Vec2 half{std::fabs(p.size.x) * 0.5, std::fabs(p.size.y) * 0.5};
        p.centre = Vec2{std::floor(p.centre.x - half.x), std::floor(p.centre.y - half.y)} + half;
    }
    // Pixels are y down, so a counter-clockwise world rotation is the negative of the mapped angle.
    p.rotation = -m.RotationDegrees();
    return p;
}

void DrawImage(Context& ctx, Image& img, const Affine& m, float alpha, bool pressed) {
    if (!img.spriteId().valid()) return;
    const Placed p = Place(img, m);
    ctx.video.DrawSprite(img.spriteId(), p.centre, p.size, static_cast<float>(p.rotation),
                         Tinted(img.color, alpha, pressed));
}

void DrawLabel(Context& ctx, TextLabel& t, const Affine& m, float alpha) {
    if (t.text.empty()) return;
    WidgetRect r = RectOf(*t.object(), t.size);
    Vec2 s = m.Scale();
    Color c = t.color;
    c.a *= alpha;
    const std::string& text = t.DrawnText();
    const Vec2 box{r.size.x * s.x, r.size.y * s.y};
    float px = t.fontSize * s.y;
    if (t.bestFit && !t.wrap) {
        const double width = ctx.video.MeasureText(text, px, 0, t.bold).x;
        if (width > box.x) px = std::floor(px * box.x / width);
    }
    ctx.video.DrawText(text, m.Apply(r.centre), box, px, c, t.Alignment(), t.wrap, t.bold);
}

void DrawParticles(Context& ctx, ParticleEffect& p, const Affine& toPixels, float alpha) {
    for (const auto& particle : p.particles()) {
        Vec2 centre = toPixels.Apply(particle.position);
        float k = toPixels.Scale().y;
        ctx.video.DrawSprite(p.sprite, centre, {particle.size * k, particle.size * k}, 0,
                             Color{1, 1, 1, particle.alpha * alpha});
    }
}

// The widget types drawn, told apart by their type record rather than by casts: the tree walk is per frame.
struct Kinds {
    const TypeInfo* image = &Image::StaticType();
    const TypeInfo* label = &TextLabel::StaticType();
    const TypeInfo* particles = &ParticleEffect::StaticType();
    const TypeInfo* group = &TransparencyGroup::StaticType();
    const TypeInfo* button = &Button::StaticType();
    const TypeInfo* scroll = &ScrollRect::StaticType();
};

void DrawTree(Context& ctx, const Kinds& k, SceneObject& o, const Affine& parent, const Affine& rootToPixels,
              float alpha) {
    if (!o.ActiveInHierarchy() || o.IsDestroyed()) return;
    Affine m = parent * Affine::Placement(o.localPosition, o.localRotation, o.localScale);
    bool pressed = false;
    bool scrolls = false;
    for (auto& c : o.components()) {
        Component* comp = c.get();
        if (!comp->enabled()) continue;
        const TypeInfo* t = &comp->Type();
        if (t == k.group) alpha *= static_cast<TransparencyGroup*>(comp)->alpha;
        if (t == k.button) pressed = static_cast<Button*>(comp)->pressed;
        if (t == k.scroll) scrolls = true;
    }
    if (alpha <= 0) return;
    for (auto& c : o.components()) {
        Component* comp = c.get();
        if (!comp->enabled()) continue;
        const TypeInfo* t = &comp->Type();
        if (t == k.image)
            DrawImage(ctx, *static_cast<Image*>(comp), m, alpha, pressed);
        else if (t == k.label)
            DrawLabel(ctx, *static_cast<TextLabel*>(comp), m, alpha);
        else if (t == k.particles)
            DrawParticles(ctx, *static_cast<ParticleEffect*>(comp), rootToPixels, alpha);
    }
    if (!scrolls) {
        for (auto& ch : o.children())
            DrawTree(ctx, k, *ch, m, rootToPixels, alpha);
        return;
    }
    const std::optional<PixelRect> outer = ctx.clip;
    ctx.clip = ViewportClip(ctx, o, m);
    if (ctx.clip) {
        ctx.video.SetClip(&*ctx.clip);
        for (auto& ch : o.children())
            DrawTree(ctx, k, *ch, m, rootToPixels, alpha);
    }
    ctx.clip = outer;
    ctx.video.SetClip(outer ? &*outer : nullptr);
}

// Tells the video every image of a subtree, shown or not, at the size it is placed at, as DrawTree would draw it.
// firstFrame: the frame being drawn is the scene's first, which shows the active ones.
void PrepareTree(Video& video, const Kinds& k, SceneObject& o, const Affine& parent, float alpha, bool firstFrame) {
    if (o.IsDestroyed()) return;
    Affine m = parent * Affine::Placement(o.localPosition, o.localRotation, o.localScale);
    for (auto& c : o.components()) {
        Component* comp = c.get();
        if (&comp->Type() == k.group && comp->enabled()) alpha *= static_cast<TransparencyGroup*>(comp)->alpha;
    }
    for (auto& c : o.components()) {
        Component* comp = c.get();
        if (&comp->Type() != k.image) continue;
        const Image& img = *static_cast<Image*>(comp);
        if (!img.spriteId().valid()) continue;
        const Placed p = Place(img, m);
        video.PrepareSprite(img.spriteId(), p.size, firstFrame && img.enabled() && o.ActiveInHierarchy() && alpha > 0);
    }
    for (auto& ch : o.children())
        PrepareTree(video, k, *ch, m, alpha, firstFrame);
}

// The roots drawn under the world camera and the canvases, in order; kept between frames.
struct Roots {
    std::vector<SceneObject*> world, canvases;
    void Split(const Scene& scene) {
        world.clear();
        canvases.clear();
        for (auto& r : scene.roots())
            (r->Get<Canvas>() ? canvases : world).push_back(r.get());
    }
};

// What was last told to the video ahead of drawing.
struct Prepared {
    std::uint64_t scene = 0;
    int width = 0, height = 0;
};

}  // namespace

void SceneRenderer::Draw(Scene& scene, Video& video) {
    Context ctx{video, std::nullopt};
    static const Kinds kinds;
    static Roots roots;
    static Prepared prepared;
    int w = video.Width(), h = video.Height();
    const Camera* cam = View::FindCamera(scene);
    video.Clear(cam ? cam->background : Camera().background);

    Affine world = View::WorldToPixels(scene, w, h);
    roots.Split(scene);
    // A new scene, or a new output size: every image it holds, at the size it is placed at, for a backend to
    // rasterise ahead; a new scene's first frame waits for its own.
    if (prepared.scene != scene.id() || prepared.width != w || prepared.height != h) {
        const bool firstFrame = prepared.scene != scene.id();
        prepared = {scene.id(), w, h};
        for (SceneObject* r : roots.world)
            PrepareTree(video, kinds, *r, world, 1, firstFrame);
        for (SceneObject* r : roots.canvases)
            PrepareTree(video, kinds, *r, View::CanvasToPixels(*r, w, h), 1, firstFrame);
    }
    for (SceneObject* r : roots.world)
        DrawTree(ctx, kinds, *r, world, world, 1);
    for (SceneObject* r : roots.canvases) {
        Affine canvas = View::CanvasToPixels(*r, w, h);
        DrawTree(ctx, kinds, *r, canvas, canvas, 1);
    }
}

}  // namespace qb
