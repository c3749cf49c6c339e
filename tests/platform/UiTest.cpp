#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "SceneHarness.h"
#include "anim/Clips.h"
#include "input/Input.h"
#include "widgets/Button.h"
#include "widgets/Canvas.h"
#include "widgets/GridLayout.h"
#include "widgets/Image.h"
#include "widgets/InputField.h"
#include "widgets/Layer.h"
#include "widgets/LayerStack.h"
#include "widgets/LayoutRect.h"
#include "widgets/ScrollRect.h"
#include "widgets/Slider.h"
#include "widgets/TransparencyGroup.h"
#include "widgets/UiInput.h"
#include "widgets/View.h"

using namespace qb;
using qb::test::SceneHarness;

namespace {

constexpr int kW = 540, kH = 960;

struct Ui {
    SceneHarness h;
    SceneObject* canvas;
    Ui() {
        Input::Reset();
        UiInput::Reset();
        Input::SetScreenSize(kW, kH);
        canvas = h.Add("Canvas");
        canvas->Add<Canvas>();
    }
    ~Ui() { Input::Reset(); }
    SceneObject* Widget(const std::string& name, Vec2 pos, Vec2 size, SceneObject* parent = nullptr) {
        auto* o = h.Add(name, parent ? parent : canvas);
        o->localPosition = pos;
        o->Add<Image>()->size = size;
        return o;
    }
    // A touch going down and up at a screen point (pixels, y up), one frame each.
    void Touch(TouchPhase phase, Vec2 at) {
        Input::BeginFrame();
        Input::SetTouch(phase, at);
        UiInput::Process(h.scene(), kW, kH);
    }
    void Tap(Vec2 at) {
        Touch(TouchPhase::Began, at);
        Touch(TouchPhase::Ended, at);
        Input::BeginFrame();
    }
};

}  // namespace

TEST(Ui, ScreenPointOfAWidgetIsWhereATapHitsIt) {
    Ui ui;
    auto* b = ui.Widget("Play", {270, -480}, {200, 100});
    int clicks = 0;
    b->Add<Button>()->onClick.AddListener([&] { ++clicks; });
    Vec2 p = View::ScreenPointOf(*b, kW, kH);
    // Canvas 1080x1920 onto 540x960: half scale; (270, -480) is right of centre and below it.
    EXPECT_FLOAT_EQ(p.x, 270 + 135);
    EXPECT_FLOAT_EQ(p.y, 480 - 240);
    ui.Tap(p);
    EXPECT_EQ(clicks, 1);
    ui.Tap({10, 10});
    EXPECT_EQ(clicks, 1);
    // Its box in output pixels, y down: 100 x 50 around the point, turned and scaled with its parent.
    const View::Box box = View::OutputBoxOf(*b, kW, kH);
    EXPECT_EQ(box.min, Vec2(355, 695));
    EXPECT_EQ(box.max, Vec2(455, 745));
    b->localRotation = 90;
    b->localScale = {2, 1, 1};
    const View::Box turned = View::OutputBoxOf(*b, kW, kH);
    EXPECT_NEAR(turned.min.x, 380, 1e-9);
    EXPECT_NEAR(turned.max.x, 430, 1e-9);
    EXPECT_NEAR(turned.min.y, 620, 1e-9);
    EXPECT_NEAR(turned.max.y, 820, 1e-9);
}

TEST(Ui, OnlyTheTopMostTargetTakesTheTouch) {
    Ui ui;
    auto* under = ui.Widget("Under", {0, 0}, {300, 300});
    int clicks = 0;
    under->Add<Button>()->onClick.AddListener([&] { ++clicks; });
    Vec2 at = View::ScreenPointOf(*under, kW, kH);

    auto* cover = ui.Widget("Cover", {0, 0}, {600, 600});  // a later sibling draws and hits on top
    ui.Tap(at);
    EXPECT_EQ(clicks, 0);

    cover->Get<Image>()->raycastTarget = false;  // decoration only
    ui.Tap(at);
    EXPECT_EQ(clicks, 1);

    cover->Get<Image>()->raycastTarget = true;
    cover->Add<TransparencyGroup>()->blocksRaycasts = false;
    ui.Tap(at);
    EXPECT_EQ(clicks, 2);

    cover->SetActive(false);
    under->Get<Button>()->interactable = false;
    ui.Tap(at);
    EXPECT_EQ(clicks, 2);
}

// The layers over the screen: taps reach only the top one's controls, once it has settled, and nothing while it
// moves; the screen beneath takes them when none is shown, and a platform's layer stands over the scene's.
TEST(Ui, OnlyTheTopMostSettledLayerTakesTheTaps) {
    Ui ui;
    auto* under = ui.Widget("Under", {0, 0}, {900, 900});
    int underClicks = 0, panelClicks = 0, advertClicks = 0;
    under->Add<Button>()->onClick.AddListener([&] { ++underClicks; });
    SceneObject* panel = ui.h.Add("Panel", ui.canvas);
    ui.Widget("OK", {0, 0}, {200, 200}, panel)->Add<Button>()->onClick.AddListener([&] { ++panelClicks; });
    auto* motion = panel->Add<Clips>();
    motion->clips.push_back(
        Clip::FromJson(nlohmann::json::parse(R"({"name": "Grow", "length": 0.3, "tracks": []})"), "test.json"));
    SceneObject* advert = ui.h.Add("Advert", ui.canvas);
    ui.Widget("CloseAd", {0, 0}, {200, 200}, advert)->Add<Button>()->onClick.AddListener([&] { ++advertClicks; });
    advert->SetActive(false);
    const Vec2 centre = View::ScreenPointOf(*under, kW, kH);
    const Vec2 beside = centre + Vec2{150, 0};  // on Under, outside the panel's button

    Layer layer;
    Layer platform(Layer::Level::Platform);
    struct Step {
        const char* what;
        std::function<void()> act;
        Vec2 at;
        int under, panel, advert;  // clicks so far
        bool screen;               // the screen takes input
    };
    const Step steps[] = {
        {"no layer: the top-most control under the finger", [] {}, centre, 0, 1, 0, true},
        {"no layer: the screen beside it", [] {}, beside, 1, 1, 0, true},
        {"opening: nothing takes the tap",
         [&] {
             motion->Play("Grow");
             layer.Open("Panel", panel, motion);
         },
         centre, 1, 1, 0, false},
        {"settled: its own control", [&] { ui.h.Frames(30); }, centre, 1, 2, 0, false},
        {"settled: nothing beside it", [] {}, beside, 1, 2, 0, false},
        {"a platform layer opened first still stands over it",
         [&] {
             advert->SetActive(true);
             platform.Open("Advert", advert);
             layer.Open("Panel", panel, motion);
         },
         centre, 1, 2, 1, false},
        {"the platform layer gone: the panel again",
         [&] {
             platform.Close();
             advert->SetActive(false);
         },
         centre, 1, 3, 1, false},
        {"closing: nothing, while it moves out",
         [&] {
             motion->Play("Grow");
             layer.Close();
         },
         beside, 1, 3, 1, false},
        {"closed and still: the screen", [&] { ui.h.Frames(30); }, beside, 2, 3, 1, true},
        {"open with its objects switched off: not shown",
         [&] {
             layer.Open("Panel", panel);
             panel->SetActive(false);
         },
         beside, 3, 3, 1, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        ui.Tap(s.at);
        EXPECT_EQ(underClicks, s.under);
        EXPECT_EQ(panelClicks, s.panel);
        EXPECT_EQ(advertClicks, s.advert);
        EXPECT_EQ(LayerStack::ScreenTakesInput(), s.screen);
    }
}

TEST(Ui, AClickNeedsTheTouchToEndOnTheSameButton) {
    Ui ui;
    auto* a = ui.Widget("A", {-200, 0}, {200, 200});
    auto* b = ui.Widget("B", {200, 0}, {200, 200});
    int ca = 0, cb = 0;
    a->Add<Button>()->onClick.AddListener([&] { ++ca; });
    b->Add<Button>()->onClick.AddListener([&] { ++cb; });
    ui.Touch(TouchPhase::Began, View::ScreenPointOf(*a, kW, kH));
    EXPECT_TRUE(a->Get<Button>()->pressed);
    ui.Touch(TouchPhase::Ended, View::ScreenPointOf(*b, kW, kH));
    EXPECT_EQ(ca + cb, 0);
    EXPECT_FALSE(a->Get<Button>()->pressed);
}

TEST(Ui, ListenersAttachAndDetachById) {
    Button b;
    int n = 0;
    auto id = b.onClick.AddListener([&] { ++n; });
    b.onClick.AddListener([&] { n += 10; });
    b.onClick.RemoveListener(id);
    b.onClick.Invoke();
    EXPECT_EQ(n, 10);
    EXPECT_EQ(b.onClick.listenerCount(), 1);
}

TEST(Ui, SliderFollowsTheFinger) {
    Ui ui;
    auto* o = ui.h.Add("Volume", ui.canvas);
    o->Add<LayoutRect>()->size = {400, 60};
    auto* s = o->Add<Slider>();
    float seen = -1;
    s->onValueChanged.AddListener([&] { seen = s->value; });
    // The left quarter of the slider: canvas x -100, screen x = 270 - 50.
    ui.Touch(TouchPhase::Began, {220, 480});
    EXPECT_NEAR(s->value, 0.25f, 0.01f);
    EXPECT_NEAR(seen, 0.25f, 0.01f);
    ui.Touch(TouchPhase::Moved, {600, 480});  // past the end clamps
    EXPECT_FLOAT_EQ(s->value, 1.0f);
}

namespace {

// A 400 x 400 viewport at the canvas centre (screen 270, 480) over content of the given height and pivot.
struct ScrollView {
    Ui ui;
    SceneObject* list;
    SceneObject* content;
    ScrollRect* scroll;
    ScrollView(double height, double pivotY, double y) {
        list = ui.h.Add("List", ui.canvas);
        list->Add<LayoutRect>()->size = {400, 400};
        scroll = list->Add<ScrollRect>();
        content = ui.h.Add("Content", list);
        auto* rect = content->Add<LayoutRect>();
        rect->size = {0, height};
        rect->pivot = {0.5, pivotY};
        content->localPosition.y = y;
        scroll->content = content;
    }
};

}  // namespace

TEST(Ui, ScrollViewKeepsItsContentInside) {
    const struct {
        double height, pivotY, y, expected;
    } cases[] = {
        {110, 1, -60, 200},    // shorter: its top goes to the viewport's top
        {300, 0, -200, -100},  // the same with the pivot at the bottom
        {600, 0, -200, -200},  // taller and covering the viewport: stays
        {600, 1, 100, 200},    // a gap above: up to the top
        {600, 1, 900, 400},    // a gap below: down to the bottom
    };
    for (const auto& c : cases) {
        ScrollView v(c.height, c.pivotY, c.y);
        v.scroll->Clamp();
        EXPECT_DOUBLE_EQ(v.content->localPosition.y, c.expected) << c.height << " " << c.pivotY << " " << c.y;
    }
}

// A list laid out with room to spare below its rows ends at its rows: dragged past either end it comes back there, and
// rows that fit the viewport stay at its top.
TEST(Ui, AScrollViewFittingItsChildrenEndsAtTheFirstAndLastRow) {
    const struct {
        int rows;
        bool fit;
        double y, expected;
    } cases[] = {
        {12, true, 900, 278},   // the last row's bottom on the viewport's
        {12, false, 900, 380},  // the rect's bottom, 100 below the last row
        {12, true, -100, 202},  // the first row's top on the viewport's
        {8, true, 900, 202},    // fits: stays at the top
    };
    for (const auto& c : cases) {
        ScrollView v(40.0 * c.rows + 100, 1, c.y);
        v.scroll->fitChildren = c.fit;
        for (int i = 0; i < c.rows; ++i) {
            SceneObject* row = v.ui.h.Add("Row", v.content);
            row->localPosition.y = -(i + 0.5) * 40;
            row->Add<Image>()->size = {400, 36};
        }
        v.scroll->Clamp();
        EXPECT_DOUBLE_EQ(v.content->localPosition.y, c.expected) << c.rows << " " << c.fit << " " << c.y;
    }
}

TEST(Ui, ScrollViewFollowsADragAndHidesWhatItDoesNotShowFromTouches) {
    ScrollView v(600, 1, 200);
    auto* outside = v.ui.Widget("Outside", {0, -550}, {100, 100}, v.content);  // list y -350, below the viewport
    int clicks = 0;
    outside->Add<Button>()->onClick.AddListener([&] { ++clicks; });
    v.ui.Tap(View::ScreenPointOf(*outside, kW, kH));
    EXPECT_EQ(clicks, 0);

    // Half scale: 50 screen pixels up are 100 canvas units.
    v.ui.Touch(TouchPhase::Began, {270, 480});
    v.ui.Touch(TouchPhase::Moved, {270, 530});
    EXPECT_DOUBLE_EQ(v.content->localPosition.y, 300);
    v.ui.Touch(TouchPhase::Moved, {270, 900});
    EXPECT_DOUBLE_EQ(v.content->localPosition.y, 400);  // the content's bottom reached the viewport's
    v.ui.Touch(TouchPhase::Ended, {270, 900});
    v.ui.Touch(TouchPhase::Moved, {270, 480});
    EXPECT_DOUBLE_EQ(v.content->localPosition.y, 400);  // no touch, no drag
    // Scrolled up by 200, the button is in view and takes its tap.
    v.ui.Tap(View::ScreenPointOf(*outside, kW, kH));
    EXPECT_EQ(clicks, 1);
}

// The list's rows are buttons: a drag that starts on one scrolls the list and does not tap it; a tap still does.
TEST(Ui, ADragStartedOnAButtonInAScrollViewScrollsItInsteadOfTappingIt) {
    const struct {
        double moveBy;  // screen pixels up before the finger lifts
        double scrolled;
        int clicks, downs;
    } cases[] = {{0, 0, 1, 1}, {5, 10, 1, 1}, {50, 100, 0, 1}};
    for (const auto& c : cases) {
        ScrollView v(600, 1, 200);
        auto* row = v.ui.Widget("Row", {0, -100}, {400, 100}, v.content);
        int clicks = 0, downs = 0;
        auto* button = row->Add<Button>();
        button->onClick.AddListener([&] { ++clicks; });
        button->onDown.AddListener([&] { ++downs; });
        const Vec2 at = View::ScreenPointOf(*row, kW, kH);
        v.ui.Touch(TouchPhase::Began, at);
        v.ui.Touch(TouchPhase::Moved, {at.x, at.y + c.moveBy});
        v.ui.Touch(TouchPhase::Ended, {at.x, at.y + c.moveBy});
        EXPECT_DOUBLE_EQ(v.content->localPosition.y, 200 + c.scrolled) << c.moveBy;
        EXPECT_EQ(clicks, c.clicks) << c.moveBy;
        EXPECT_EQ(downs, c.downs) << c.moveBy;
    }
}

// A name field's limit is in bytes, so a name always fits what the leaderboard takes; it never splits a letter.
TEST(Ui, AFieldsLimitCutsTypedTextAtALetter) {
    const struct {
        const char* typed;
        int limit;
        const char* kept;
    } cases[] = {{"Ann", 0, "Ann"},
                 {"Annabel", 4, "Anna"},
                 {"Zo\xc3\xab", 3, "Zo"},
                 {"Zo\xc3\xab", 4, "Zo\xc3\xab"},
                 {"\xe5\xb1\xb1\xe7\x94\xb0", 5, "\xe5\xb1\xb1"},
                 {"ab", 1, "a"}};
    for (const auto& c : cases) {
        InputField f;
        f.characterLimit = c.limit;
        f.SetText(c.typed);
        EXPECT_EQ(f.text, c.kept) << c.typed << " " << c.limit;
    }
}

// A field takes no control character and none it refuses: what it holds is what every place can show as typed.
TEST(Ui, AFieldTakesNoControlCharacterNorOneItRefuses) {
    const struct {
        const char* typed;
        const char* refused;
        const char* kept;
    } cases[] = {{"Bo|Lee", "|", "BoLee"},
                 {"Bo|Lee", "", "Bo|Lee"},
                 {"Ann\tLee\n", "", "AnnLee"},
                 {"<b>Di</b> \xe5\xb1\xb1", "|", "<b>Di</b> \xe5\xb1\xb1"},
                 {"\x7f\x01x", "", "x"}};
    for (const auto& c : cases) {
        InputField f;
        f.refused = c.refused;
        f.SetText(c.typed);
        EXPECT_EQ(f.text, c.kept) << c.typed;
    }
}

TEST(Ui, GridLayoutPlacesActiveChildrenRowByRowCentredOnItsObject) {
    struct Case {
        int children;
        int columns;
        std::vector<Vec2> expected;
    };
    const Case cases[] = {
        {1, 2, {{0, 0}}},
        {3, 2, {{-110, 160}, {110, 160}, {-110, -160}}},
        {4, 2, {{-110, 160}, {110, 160}, {-110, -160}, {110, -160}}},
        {3, 5, {{-220, 0}, {0, 0}, {220, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.children) + " in " + std::to_string(c.columns) + " columns");
        Ui ui;
        SceneObject* grid = ui.h.Add("Grid", ui.canvas);
        auto* layout = grid->Add<GridLayout>();
        layout->cellSize = {200, 300};
        layout->spacing = {20, 20};
        layout->columns = c.columns;
        // A switched-off child takes no cell.
        ui.h.Add("Hidden", grid)->SetActive(false);
        std::vector<SceneObject*> cells;
        for (int i = 0; i < c.children; ++i)
            cells.push_back(ui.h.Add("Cell " + std::to_string(i), grid));
        ui.h.Frame();
        for (int i = 0; i < c.children; ++i) {
            EXPECT_DOUBLE_EQ(cells[i]->localPosition.x, c.expected[i].x) << i;
            EXPECT_DOUBLE_EQ(cells[i]->localPosition.y, c.expected[i].y) << i;
        }
    }
}
