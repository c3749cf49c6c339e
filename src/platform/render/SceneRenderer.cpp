#include "render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "base/Affine.h"
#include "render/Camera.h"
#include "render/DrawList.h"
#include "render/Drawable.h"
#include "render/Video.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"

namespace qb {

namespace {

struct Context {
    DrawList& list;
    const StepMotion& motion;       // moving objects are drawn between their last two fixed steps
    std::optional<PixelRect> clip;  // the viewport of the scroll views being drawn, when any
};

// The output pixels a viewport covers, within the clip already in force; nothing when none.
std::optional<PixelRect> ViewportClip(const Context& ctx, const DrawStyle::Box& r, const Affine& m) {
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

void DrawTree(Context& ctx, SceneObject& o, const Affine& parent, const Affine& rootToPixels, float alpha) {
    if (!o.ActiveInHierarchy() || o.IsDestroyed()) return;
    DrawPlace at{parent * Affine::Placement(ctx.motion.Drawn(o), o.localRotation, o.localScale), rootToPixels, alpha};
    DrawStyle style;
    style.alpha = alpha;
    for (auto& c : o.components())
        if (const Drawable* d = c->enabled() ? Drawable::Of(*c) : nullptr) d->Shape(style);
    if (style.alpha <= 0) return;
    at.alpha = style.alpha;
    at.pressed = style.pressed;
    for (auto& c : o.components())
        if (const Drawable* d = c->enabled() ? Drawable::Of(*c) : nullptr) d->Draw(ctx.list, at);
    if (!style.clipChildren) {
        for (auto& ch : o.children())
            DrawTree(ctx, *ch, at.toPixels, rootToPixels, at.alpha);
        return;
    }
    const std::optional<PixelRect> outer = ctx.clip;
    ctx.clip = ViewportClip(ctx, *style.clipChildren, at.toPixels);
    if (ctx.clip) {
        ctx.list.Clip(ctx.clip);
        for (auto& ch : o.children())
            DrawTree(ctx, *ch, at.toPixels, rootToPixels, at.alpha);
    }
    ctx.clip = outer;
    ctx.list.Clip(outer);
}

// Hands the video every sprite of a subtree, shown or not, at the size it is placed at, as DrawTree would draw it.
// firstFrame: the frame being drawn is the scene's first, which shows the active ones.
void PrepareTree(Video& video, std::vector<SpriteNeed>& needs, SceneObject& o, const Affine& parent, float alpha,
                 bool firstFrame) {
    if (o.IsDestroyed()) return;
    const Affine m = parent * Affine::Placement(o.localPosition, o.localRotation, o.localScale);
    DrawStyle style;
    style.alpha = alpha;
    for (auto& c : o.components())
        if (const Drawable* d = c->enabled() ? Drawable::Of(*c) : nullptr) d->Shape(style);
    needs.clear();
    for (auto& c : o.components())
        if (const Drawable* d = Drawable::Of(*c)) d->Prepare(needs, m, o.ActiveInHierarchy() && style.alpha > 0);
    for (const SpriteNeed& n : needs)
        video.PrepareSprite(n.sprite, n.size, firstFrame && n.shown);
    for (auto& ch : o.children())
        PrepareTree(video, needs, *ch, m, style.alpha, firstFrame);
}

// The roots drawn under the world camera and those with a space of their own (the canvases, with their maps), in
// order; kept between frames.
struct Roots {
    std::vector<SceneObject*> world, spaces;
    std::vector<Affine> spaceToPixels;
    void Split(const Scene& scene, int width, int height) {
        world.clear();
        spaces.clear();
        spaceToPixels.clear();
        for (auto& r : scene.roots()) {
            Affine m;
            if (HasSpace(*r, width, height, m)) {
                spaces.push_back(r.get());
                spaceToPixels.push_back(m);
            } else {
                world.push_back(r.get());
            }
        }
    }
    static bool HasSpace(const SceneObject& root, int width, int height, Affine& m) {
        for (auto& c : root.components())
            if (const Drawable* d = Drawable::Of(*c); d && d->SpaceToPixels(width, height, m)) return true;
        return false;
    }
};

// What was last handed to the video ahead of drawing.
struct Prepared {
    std::uint64_t scene = 0;
    int width = 0, height = 0;
};

}  // namespace

void SceneRenderer::Draw(Scene& scene, Video& video) {
    static DrawList list;
    static Roots roots;
    static Prepared prepared;
    static std::vector<SpriteNeed> needs;
    static const Camera kNoCamera;
    const int w = video.Width(), h = video.Height();
    const Camera* cam = Camera::Find(scene);
    video.Clear((cam ? cam : &kNoCamera)->background);

    const Affine world = Camera::WorldToPixels(scene, w, h);
    roots.Split(scene, w, h);
    // A new scene, or a new output size: every sprite it holds, at the size it is placed at, for a backend to
    // rasterise ahead; a new scene's first frame waits for its own.
    if (prepared.scene != scene.id() || prepared.width != w || prepared.height != h) {
        const bool firstFrame = prepared.scene != scene.id();
        prepared = {scene.id(), w, h};
        for (SceneObject* r : roots.world)
            PrepareTree(video, needs, *r, world, 1, firstFrame);
        for (std::size_t i = 0; i < roots.spaces.size(); ++i)
            PrepareTree(video, needs, *roots.spaces[i], roots.spaceToPixels[i], 1, firstFrame);
    }
    list.Clear();
    Context ctx{list, scene.motion(), std::nullopt};
    for (SceneObject* r : roots.world)
        DrawTree(ctx, *r, world, world, 1);
    for (std::size_t i = 0; i < roots.spaces.size(); ++i)
        DrawTree(ctx, *roots.spaces[i], roots.spaceToPixels[i], roots.spaceToPixels[i], 1);
    list.Submit(video);
}

}  // namespace qb
