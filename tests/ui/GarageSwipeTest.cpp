// A horizontal swipe over the vehicle in the garage browses the vehicles as the arrows do, on the shipped menu.
#include <gtest/gtest.h>

#include <string>

#include "MainSceneLayout.h"
#include "core/PlayerController.h"
#include "input/Input.h"
#include "ui/MainMenu.h"
#include "widgets/UiInput.h"

namespace {

using quobble::test::MainScene;

// One frame of the finger at that point (screen pixels, y up), read as the game's loop reads input.
void Touch(MainScene& s, qb::TouchPhase phase, qb::Vec2 at) {
    qb::Input::SetTouch(phase, at);
    qb::Canvas::LayOut(*s.engine.scene(), s.w, s.h);
    qb::UiInput::Process(*s.engine.scene(), s.w, s.h);
    s.engine.Step(1.0 / 60);
    qb::Input::BeginFrame();
}

void Swipe(MainScene& s, qb::Vec2 from, qb::Vec2 travel) {
    Touch(s, qb::TouchPhase::Began, from);
    Touch(s, qb::TouchPhase::Moved, from + travel * 0.5);
    Touch(s, qb::TouchPhase::Ended, from + travel);
}

// Where the shown vehicle's body is on the screen, in touch coordinates.
qb::Vec2 VehicleAt(MainScene& s) {
    const qb::SceneObject* body = quobble::PlayerController::playerController->object()->Find("Vehicle/Body");
    const quobble::test::PixelRect r = quobble::test::OnScreen(*body, s.w, s.h);
    return {(r.left + r.right) / 2, s.h - (r.top + r.bottom) / 2};
}

TEST(GarageSwipe, AHorizontalSwipeOverTheVehicleBrowsesAsTheArrowsDo) {
    struct Case {
        const char* what;
        qb::Vec2 travel;  // a share of the screen's width and height
        bool offTheVehicle;
        const char* panel;  // opened first, when not null
        int selected;       // the vehicle shown afterwards (nine in the list)
    };
    const Case cases[] = {
        {"to the left: the next", {-0.3, 0.02}, false, nullptr, 1},
        {"to the right: the one before, round to the last", {0.3, -0.02}, false, nullptr, 8},
        {"upwards", {0.05, 0.2}, false, nullptr, 0},
        {"a short drag", {-0.005, 0}, false, nullptr, 0},
        {"starting on the road beside the vehicle", {-0.3, 0}, true, nullptr, 0},
        {"under an open panel", {-0.3, 0}, false, "Settings Panel", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainScene s(540, 960);
        s.Run(1.5);  // the vehicle has driven in
        if (c.panel) {
            s.Find(c.panel)->SendMessage("OpenMenu");
            s.Run(0.5);
        }
        const qb::Vec2 from = VehicleAt(s) + (c.offTheVehicle ? qb::Vec2{0.3 * s.w, 0.12 * s.h} : qb::Vec2{});
        ASSERT_EQ(qb::UiInput::TopMostAt(*s.engine.scene(), static_cast<float>(from.x), static_cast<float>(from.y), s.w,
                                         s.h) != nullptr,
                  c.panel != nullptr)
            << "the swipe starts on the world";
        Swipe(s, from, {c.travel.x * s.w, c.travel.y * s.h});
        s.Run(0.1);
        ASSERT_NE(quobble::MainMenu::instance, nullptr);
        EXPECT_EQ(quobble::MainMenu::instance->selectedVehicle, c.selected);
    }
}

}  // namespace
