#include <gtest/gtest.h>

#include <string>

#include "base/Log.h"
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

namespace {

// The garage's panels and presentations, and the buy button that stands in for play, are whole on every portrait
// screen shape the window takes.
TEST(GarageLayout, PanelsPresentationsAndTheBuyButtonFitEveryScreenShape) {
    const char* pieces[] = {"ScreenChanger/Menu/Buy",
                            "Settings Panel/Window",
                            "Settings Panel/Window/Close",
                            "Settings Panel/Reset Confirm/Window",
                            "Shop Panel/Window",
                            "Shop Panel/Window/Close",
                            "Shop Panel/Premium Panel/Window",
                            "Shop Panel/Premium Panel/Window/Close",
                            "Shop Panel/Display Pack One/Title",
                            "Shop Panel/Display Pack One/Great",
                            "Display Car/Title",
                            "Display Car/Great"};
    const struct {
        int w, h;
    } aspects[] = {{1080, 1920}, {540, 960}, {1080, 2400}, {1080, 2520}, {1536, 2048}, {1200, 1600}};
    qb::Log::SetQuiet(true);
    for (const auto& a : aspects) {
        const std::string size = std::to_string(a.w) + "x" + std::to_string(a.h);
        // Shared values, store and input outlive an engine, so they are reset for each size to
        // give every load the same start.
        qb::SharedValues::ResetAll();
        qb::Store::OpenInMemory();
        qb::Store::SetString("Username", "Tester");  // a named player: the start goes on to the menu
        qb::Input::Reset();
        qb::Input::SetScreenSize(a.w, a.h);
        qb::Network::SetReachability(qb::Reachability::NotReachable);
        qb::Resources::SetRoot(QUOBBLE_RESOURCES_DIR);
        qb::Engine engine;
        engine.LoadScene("Quobble");
        // The layout runs before every step, so each frame works with the canvas fitted to this
        // size. No panel is opened; the pieces are measured where they stand after these thirty
        // frames.
        for (int i = 0; i < 30; ++i) {
            qb::Canvas::LayOut(*engine.scene(), a.w, a.h);
            engine.Step(1.0 / 60);
        }
        qb::SceneObject* canvas = engine.scene()->Root("Canvas");
        for (const char* path : pieces) {
            const qb::SceneObject* o = canvas->Find(path);
            // A missing piece ends the test here, because the pointer is dereferenced just below.
            ASSERT_NE(o, nullptr) << path;
            qb::Vec2 fallback{100, 100};
            if (auto* img = o->Get<qb::Image>()) fallback = img->size;
            const qb::WidgetRect r = qb::RectOf(*o, fallback);
            const qb::Affine m = qb::View::ToPixels(*o, a.w, a.h);
            // Two opposite corners describe the rectangle: centre (0, 0) and size (100, 40) give
            // (-50, -20) and (50, 20). This holds for pieces that are not rotated.
            const qb::Vec2 p = m.Apply(o->LocalToWorld(r.centre - r.size * 0.5));
            const qb::Vec2 q = m.Apply(o->LocalToWorld(r.centre + r.size * 0.5));
            // The minimum and maximum are taken because the change to pixels may swap which corner
            // is the upper or left one.
            EXPECT_TRUE(std::min(p.x, q.x) >= 0 && std::min(p.y, q.y) >= 0 && std::max(p.x, q.x) <= a.w &&
                        std::max(p.y, q.y) <= a.h)
                << size << " " << path;
        }
        engine.Adopt(nullptr);
    }
    qb::SharedValues::ResetAll();
    qb::Input::Reset();
    qb::Log::SetQuiet(false);
}

}  // namespace
