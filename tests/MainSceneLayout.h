#pragma once

#include <algorithm>
#include <string>

#include "ReturningPlayer.h"
#include "engine/Engine.h"
#include "input/Input.h"
#include "net/Network.h"
#include "scene/Resources.h"
#include "scene/SceneObject.h"
#include "scene/Shared.h"
#include "storage/Store.h"
#include "widgets/Canvas.h"
#include "widgets/Image.h"
#include "widgets/View.h"
#include "widgets/Widget.h"

namespace quobble::test {

// An object's rectangle on the screen, in output pixels (y down).
struct PixelRect {
    double left, top, right, bottom;
    bool Inside(int w, int h) const { return left >= 0 && top >= 0 && right <= w && bottom <= h; }
    bool Contains(const PixelRect& o) const {
        return left <= o.left && top <= o.top && right >= o.right && bottom >= o.bottom;
    }
};

inline PixelRect OnScreen(const qb::SceneObject& o, int w, int h) {
    qb::Vec2 fallback{100, 100};
    if (auto* img = o.Get<qb::Image>()) fallback = img->size;
    const qb::WidgetRect r = qb::RectOf(o, fallback);
    const qb::Affine m = qb::View::ToPixels(o, w, h);
    const qb::Vec2 a = m.Apply(o.LocalToWorld(r.centre - r.size * 0.5));
    const qb::Vec2 b = m.Apply(o.LocalToWorld(r.centre + r.size * 0.5));
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The shipped main scene of a returning player, offline, on a screen of that size, a moment after it starts (the
// menu), laid out for that screen at every step.
struct MainScene {
    MainScene(int width, int height) : w(width), h(height) {
        qb::SharedValues::ResetAll();
        qb::Store::OpenInMemory();
        StoreReturningPlayer();
        qb::Input::Reset();
        qb::Input::SetScreenSize(w, h);
        qb::Network::SetReachability(qb::Reachability::NotReachable);
        qb::Resources::SetRoot(QUOBBLE_RESOURCES_DIR);
        engine.LoadScene("Quobble");
        Run(1);
    }
    ~MainScene() {
        engine.Adopt(nullptr);
        qb::SharedValues::ResetAll();
        qb::Input::Reset();
    }
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            qb::Canvas::LayOut(*engine.scene(), w, h);
            engine.Step(1.0 / 60);
        }
    }
    qb::SceneObject* Find(const std::string& path) { return engine.scene()->Root("Canvas")->Find(path); }
    PixelRect Rect(const std::string& path) { return OnScreen(*Find(path), w, h); }
    // Output pixels per reference unit.
    double scale() { return qb::View::CanvasToPixels(*engine.scene()->Root("Canvas"), w, h).Scale().x; }

    int w, h;
    qb::Engine engine;
};

}  // namespace quobble::test
