#include "render/SceneRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneHarness.h"
#include "render/DrawList.h"
#include "render/Drawable.h"
#include "render/Video.h"
#include "widgets/Button.h"
#include "widgets/Canvas.h"
#include "widgets/Image.h"
#include "widgets/TransparencyGroup.h"

namespace qb {
namespace {

// Keeps what the renderer asks of a video.
class RecordingVideo : public Video {
public:
    struct Prepared {
        std::string sprite;
        Vec2 size;
        bool neededNow;
        // Lets the expectations compare whole lists with ==, member by member and with exact
        // sizes.
        bool operator==(const Prepared&) const = default;
    };
    int width = 540, height = 960;
    std::vector<Prepared> prepared;
    std::vector<std::string> drawn;
    std::vector<float> alphas;  // of each sprite drawn

    int Width() const override { return width; }
    int Height() const override { return height; }
    void Clear(Color) override {}
    Vec2 SpriteSize(SpriteId) override { return {}; }
    void PrepareSprite(SpriteId sprite, Vec2 size, bool neededNow) override {
        prepared.push_back({sprite.path(), size, neededNow});
    }
    void DrawSprite(SpriteId sprite, Vec2, Vec2, float, Color tint) override {
        drawn.push_back(sprite.path());
        alphas.push_back(tint.a);
    }
    void DrawRect(Vec2, Vec2, float, Color) override {}
    void DrawText(const std::string&, Vec2, Vec2, float, Color, TextAlign, bool, bool) override {}
    Vec2 MeasureText(const std::string&, float, float, bool) override { return {}; }
    void Present() override {}
    std::vector<std::uint32_t> ReadPixels() override { return {}; }
    bool SavePng(const std::filesystem::path&) override { return false; }
};

// The sprite path doubles as the object's name. The object is returned so that a test can still
// switch it off.
SceneObject* ImageOn(test::SceneHarness& h, const std::string& sprite, Vec2 size, SceneObject* parent) {
    SceneObject* o = h.Add(sprite, parent);
    auto* image = o->Add<Image>();
    image->SetSprite(sprite);
    image->size = size;
    return o;
}

// Kinds of drawable the renderer has never heard of: a mark named after its object, a fade for the subtree, and a
// space of its own that maps straight onto the output.
class DrawnMark : public Drawable {
    QB_COMPONENT(DrawnMark)
public:
    void Draw(DrawList& list, const DrawPlace& at) const override {
        list.Add(SpriteItem{SpriteId::Of(object()->name), at.toPixels.Apply({0, 0}), {1, 1}, 0, {1, 1, 1, at.alpha}});
    }
};
QB_REGISTER(DrawnMark);

class DrawnFade : public Drawable {
    QB_COMPONENT(DrawnFade)
public:
    void Shape(DrawStyle& style) const override { style.alpha *= alpha; }
    float alpha = 0.5f;
};
QB_REGISTER(DrawnFade);

class OwnSpace : public Drawable {
    QB_COMPONENT(OwnSpace)
public:
    bool SpaceToPixels(int, int, Affine& toPixels) const override {
        toPixels = {};
        return true;
    }
};
QB_REGISTER(OwnSpace);

TEST(SceneRenderer, DrawsEveryKindOfDrawableInHierarchyOrderUnderTheStylesAboveIt) {
    test::SceneHarness h;
    SceneObject* overlay = h.Add("Overlay");  // first among the roots, drawn over the world all the same
    overlay->Add<OwnSpace>();
    h.Add("over", overlay)->Add<DrawnMark>();
    h.Add("world")->Add<DrawnMark>();
    SceneObject* faded = h.Add("faded");
    faded->Add<DrawnFade>();
    faded->Add<DrawnMark>();
    h.Add("under", faded)->Add<DrawnMark>();
    h.Add("off")->Add<DrawnMark>()->SetEnabled(false);
    SceneObject* gone = h.Add("gone");
    gone->Add<DrawnFade>()->alpha = 0;
    h.Add("underGone", gone)->Add<DrawnMark>();

    RecordingVideo video;
    SceneRenderer::Draw(h.scene(), video);
    EXPECT_EQ(video.drawn, (std::vector<std::string>{"world", "faded", "under", "over"}));
    EXPECT_EQ(video.alphas, (std::vector<float>{1, 0.5f, 0.5f, 1}));
}

// A button that cannot act, by itself or under a transparency group that takes no taps, is drawn faded with what is
// on it (unless it is a state icon that keeps its look); one that can is drawn as it is.
TEST(SceneRenderer, AButtonThatCannotActIsDrawnFaded) {
    struct Case {
        bool button, group;
        float disabledAlpha, alpha;
    };
    const float faded = Button::kDisabledAlpha;
    for (const Case& c : {Case{true, true, faded, 1}, Case{false, true, faded, faded}, Case{true, false, faded, faded},
                          Case{false, true, 1, 1}}) {
        SCOPED_TRACE(std::to_string(c.button) + " " + std::to_string(c.group) + " " + std::to_string(c.disabledAlpha));
        test::SceneHarness h;
        SceneObject* window = h.Add("Window");
        window->Add<TransparencyGroup>()->interactable = c.group;
        SceneObject* button = ImageOn(h, "button.svg", {200, 100}, window);
        auto* b = button->Add<Button>();
        b->interactable = c.button;
        b->disabledAlpha = c.disabledAlpha;
        ImageOn(h, "icon.svg", {50, 50}, button);
        RecordingVideo video;
        SceneRenderer::Draw(h.scene(), video);
        EXPECT_EQ(video.drawn, (std::vector<std::string>{"button.svg", "icon.svg"}));
        EXPECT_EQ(video.alphas, (std::vector<float>{c.alpha, c.alpha}));
        EXPECT_EQ(b->CanAct(), c.button && c.group);
    }
}

TEST(SceneRenderer, TellsTheVideoEveryImageOfANewSceneAtItsPlacedSize) {
    test::SceneHarness h;
    SceneObject* canvas = h.Add("Canvas");
    canvas->Add<Canvas>();  // 1080 x 1920 onto 540 x 960: half size
    ImageOn(h, "shown.svg", {200, 100}, canvas);
    SceneObject* panel = h.Add("Panel", canvas);
    // The scales multiply: 300 * 0.5 from the panel * 0.5 from the canvas gives 75.
    panel->localScale = {0.5, 0.5, 1};
    ImageOn(h, "hidden.svg", {300, 300}, panel)->SetActive(false);
    SceneObject* faded = h.Add("Faded", canvas);
    faded->Add<TransparencyGroup>()->alpha = 0;
    ImageOn(h, "faded.svg", {40, 20}, faded);

    RecordingVideo video;
    SceneRenderer::Draw(h.scene(), video);
    using P = RecordingVideo::Prepared;
    // Only what the first frame shows is needed at once; the rest is for later.
    EXPECT_EQ(video.prepared,
              (std::vector<P>{
                  {"shown.svg", {100, 50}, true}, {"hidden.svg", {75, 75}, false}, {"faded.svg", {20, 10}, false}}));
    EXPECT_EQ(video.drawn, std::vector<std::string>{"shown.svg"});

    const struct {
        const char* name;
        int width;
        std::vector<P> prepared;
    } frames[] = {
        {"the next frame", 540, {}},
        {"a wider output, same height",
         700,
         {{"shown.svg", {100, 50}, false}, {"hidden.svg", {75, 75}, false}, {"faded.svg", {20, 10}, false}}},
    };
    // The order matters. With the width still 540 nothing is announced again; when only the width
    // changes all three images are, at the same sizes but none of them urgent.
    for (const auto& f : frames) {
        SCOPED_TRACE(f.name);
        video.prepared.clear();
        video.width = f.width;
        SceneRenderer::Draw(h.scene(), video);
        EXPECT_EQ(video.prepared, f.prepared);
    }
}

}  // namespace
}  // namespace qb
