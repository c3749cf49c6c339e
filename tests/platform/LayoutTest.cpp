#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneHarness.h"
#include "anim/Clip.h"
#include "anim/Clips.h"
#include "input/Input.h"
#include "render/Camera.h"
#include "scene/SceneLoader.h"
#include "widgets/Canvas.h"
#include "widgets/LayoutRect.h"
#include "widgets/UiInput.h"
#include "widgets/View.h"

using namespace qb;
using qb::test::SceneHarness;

namespace {

// A canvas placed for the reference screen, with one rect for each kind of anchoring.
const char* kCanvas = R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
  {"name": "Wallet", "position": [-360, 860], "components": [
    {"type": "LayoutRect", "size": [300, 100], "anchorMin": [0, 1], "anchorMax": [0, 1]}]},
  {"name": "Score", "position": [0, 830], "components": [
    {"type": "LayoutRect", "size": [290, 150], "anchorMin": [0.5, 1], "anchorMax": [0.5, 1]}]},
  {"name": "Controls", "children": [
    {"name": "Right", "position": [370, -760], "components": [
      {"type": "LayoutRect", "size": [200, 210], "anchorMin": [1, 0], "anchorMax": [1, 0]}]}]},
  {"name": "Window", "position": [0, 10], "components": [{"type": "LayoutRect", "size": [820, 1160]}]},
  {"name": "Band", "components": [
    {"type": "LayoutRect", "size": [1080, 1920], "anchorMin": [0, 0], "anchorMax": [1, 1]}], "children": [
    {"name": "Corner", "position": [500, 900], "components": [
      {"type": "LayoutRect", "size": [80, 80], "anchorMin": [1, 1], "anchorMax": [1, 1]}]}]},
  {"name": "Backdrop", "components": [
    {"type": "LayoutRect", "size": [1080, 1920], "anchorMin": [0, 0], "anchorMax": [1, 1], "fullScreen": true}]}]})";

struct Laid {
    Vec2 wallet, score, right, window, corner;
    Vec2 band, backdrop;  // sizes
};

Laid Read(SceneObject& canvas) {
    auto at = [&](const char* path) { return canvas.Find(path)->localPosition.xy(); };
    auto size = [&](const char* path) { return canvas.Find(path)->Get<LayoutRect>()->currentSize(); };
    return {at("Wallet"),      at("Score"),  at("Controls/Right"), at("Window"),
            at("Band/Corner"), size("Band"), size("Backdrop")};
}

void ExpectNear(Vec2 got, Vec2 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
}

void ExpectLaid(const Laid& got, const Laid& want, const std::string& what) {
    ExpectNear(got.wallet, want.wallet, what + ": top left corner");
    ExpectNear(got.score, want.score, what + ": top edge");
    ExpectNear(got.right, want.right, what + ": bottom right corner");
    ExpectNear(got.window, want.window, what + ": centre");
    ExpectNear(got.corner, want.corner, what + ": inside a stretched rect");
    ExpectNear(got.band, want.band, what + ": stretched over the safe area");
    ExpectNear(got.backdrop, want.backdrop, what + ": stretched over the screen");
}

TEST(CanvasLayout, AnchoredRectsFollowTheEdgesOfTheSafeArea) {
    struct Case {
        const char* what;
        int w, h;
        ScreenInsets insets;
        Laid expected;
    };
    const std::vector<Case> cases = {
        {"9:16 is the reference layout",
         1080,
         1920,
         {},
         {{-360, 860}, {0, 830}, {370, -760}, {0, 10}, {500, 900}, {1080, 1920}, {1080, 1920}}},
        {"half size",
         540,
         960,
         {},
         {{-360, 860}, {0, 830}, {370, -760}, {0, 10}, {500, 900}, {1080, 1920}, {1080, 1920}}},
        {"9:20, more room above and below",
         1080,
         2400,
         {},
         {{-360, 1100}, {0, 1070}, {370, -1000}, {0, 10}, {500, 1140}, {1080, 2400}, {1080, 2400}}},
        {"9:21",
         1080,
         2520,
         {},
         {{-360, 1160}, {0, 1130}, {370, -1060}, {0, 10}, {500, 1200}, {1080, 2520}, {1080, 2520}}},
        {"3:4, more room at the sides",
         1536,
         2048,
         {},
         {{-540, 860}, {0, 830}, {550, -760}, {0, 10}, {680, 900}, {1440, 1920}, {1440, 1920}}},
        // A notch of 100 pixels at the top and a bar of 50 at the bottom: the edges move in by as much, and the
        // centre of what is left moves down by 25. The corner is placed in the band, whose centre moved with it.
        {"9:20 with a notch",
         1080,
         2400,
         {0, 100, 0, 50},
         {{-360, 1000}, {0, 970}, {370, -950}, {0, -15}, {500, 1065}, {1080, 2250}, {1080, 2400}}},
    };
    for (const Case& c : cases) {
        SceneHarness h;
        Input::Reset();
        Input::SetSafeAreaInsets(c.insets);
        SceneObject* canvas = h.Build(nlohmann::json::parse(kCanvas));
        Canvas::LayOut(h.scene(), c.w, c.h);
        ExpectLaid(Read(*canvas), c.expected, c.what);
        // Back on the reference screen everything is where the scene placed it.
        Input::SetSafeAreaInsets({});
        Canvas::LayOut(h.scene(), 1080, 1920);
        ExpectLaid(Read(*canvas), cases[0].expected, std::string(c.what) + ", then back to 9:16");
    }
    Input::Reset();
}

// Clips move an anchored rect in placed units, and a rect made after the layout takes its place at once.
TEST(CanvasLayout, ClipsAndNewRectsKeepToTheAnchors) {
    SceneHarness h;
    Input::Reset();
    SceneObject* canvas = h.Build(nlohmann::json::parse(kCanvas));
    Canvas::LayOut(h.scene(), 1080, 2400);
    SceneObject* right = canvas->Find("Controls/Right");
    auto* clips = right->Add<Clips>();
    clips->clips.push_back(Clip::FromJson(nlohmann::json::parse(R"({"name": "Hide", "length": 0.3,
        "tracks": [{"path": "", "property": "position.y", "keys": [[0, -760], [0.3, -1250]]}]})"),
                                          "test.json"));
    clips->Play("Hide");
    h.Run(0.5);
    EXPECT_EQ(right->localPosition.y, -1250 - 240);

    SceneObject* late = h.Build(nlohmann::json::parse(R"({"name": "Late", "position": [0, -850], "components": [
        {"type": "LayoutRect", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0]}]})"),
                                canvas->Find("Controls"));
    EXPECT_EQ(late->localPosition.y, -850 - 240);
}

// The world shows the reference view (9:16, `size` from the centre to the top edge) whole on every screen, with
// the canvas's scale, so world and canvas stay in register.
TEST(CanvasLayout, TheWorldCameraKeepsItsReferenceViewWhole) {
    struct Case {
        int w, h;
        float scale;
    };
    for (const Case& c : {Case{1080, 1920, 1}, Case{540, 960, 0.5f}, Case{1080, 2400, 1}, Case{1536, 2048, 1.0666667f},
                          Case{1080, 2520, 1}}) {
        SceneHarness h;
        SceneObject* camera = h.Add("Camera");
        camera->Add<Camera>()->size = 960;
        camera->localPosition = {0, 330, 0};
        SceneObject* canvas = h.Add("Canvas");
        canvas->Add<Canvas>();
        const Affine world = Camera::WorldToPixels(h.scene(), c.w, c.h);
        EXPECT_NEAR(world.Scale().x, c.scale, 1e-5) << c.w << "x" << c.h;
        EXPECT_NEAR(View::CanvasToPixels(*canvas, c.w, c.h).Scale().x, c.scale, 1e-5) << c.w << "x" << c.h;
        // The camera's centre is the screen's centre.
        const Vec2 centre = world.Apply({0, 330});
        EXPECT_NEAR(centre.x, c.w / 2.0, 1e-3);
        EXPECT_NEAR(centre.y, c.h / 2.0, 1e-3);
    }
}

}  // namespace
