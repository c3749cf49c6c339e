#include "ui/GarageSwipe.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/PlayerController.h"
#include "input/Input.h"
#include "scene/SceneObject.h"
#include "ui/MainMenu.h"
#include "ui/ScreenChanger.h"
#include "widgets/Image.h"
#include "widgets/LayerStack.h"
#include "widgets/UiInput.h"
#include "widgets/View.h"
#include "widgets/Widget.h"

namespace quobble {

namespace {
// A drag shorter than this share of the screen's height is a tap, as for the vehicle's own swipes.
constexpr float kDragShare = 0.01f;
}  // namespace

void GarageSwipe::Describe(qb::Schema<GarageSwipe>&) {}

void GarageSwipe::Update() {
    if (qb::Input::touchCount() != 1) {
        tracking_ = false;
        return;
    }
    const qb::Touch touch = qb::Input::GetTouch(0);
    if (touch.phase == qb::TouchPhase::Began) {
        qb::Scene* scene = object()->scene();
        const int w = qb::Input::screenWidth(), h = qb::Input::screenHeight();
        tracking_ = scene && MainMenu::instance && std::string(ScreenChanger::ActiveScreen()) == "menu" &&
                    qb::LayerStack::ScreenTakesInput() &&
                    !qb::UiInput::TopMostAt(*scene, static_cast<float>(touch.position.x),
                                            static_cast<float>(touch.position.y), w, h) &&
                    OverVehicle(touch.position);
        from_ = touch.position;
        return;
    }
    if (touch.phase == qb::TouchPhase::Canceled) tracking_ = false;
    if (touch.phase != qb::TouchPhase::Ended || !tracking_) return;
    tracking_ = false;
    const double dx = touch.position.x - from_.x, dy = touch.position.y - from_.y;
    if (std::abs(dx) <= std::abs(dy) || std::abs(dx) <= kDragShare * qb::Input::screenHeight()) return;
    if (!MainMenu::instance) return;
    if (dx < 0)
        MainMenu::instance->NextCar();
    else
        MainMenu::instance->BeforeCar();
}

bool GarageSwipe::OverVehicle(qb::Vec2 point) const {
    const PlayerController* shown = PlayerController::playerController.get();
    const qb::SceneObject* parts = shown ? shown->object()->Find("Vehicle") : nullptr;
    if (!parts) return false;
    const int w = qb::Input::screenWidth(), h = qb::Input::screenHeight();
    std::vector<const qb::SceneObject*> open{parts};
    while (!open.empty()) {
        const qb::SceneObject* o = open.back();
        open.pop_back();
        if (!o->ActiveInHierarchy()) continue;
        if (const auto* image = o->Get<qb::Image>()) {
            const qb::WidgetRect r = qb::RectOf(*o, image->size);
            const qb::Affine m = qb::View::ToPixels(*o, w, h);
            const qb::Vec2 a = m.Apply(o->LocalToWorld(r.centre - r.size * 0.5f));
            const qb::Vec2 b = m.Apply(o->LocalToWorld(r.centre + r.size * 0.5f));
            // Pixels run down the screen, touches up it.
            const double left = std::min(a.x, b.x), right = std::max(a.x, b.x);
            const double top = h - std::min(a.y, b.y), bottom = h - std::max(a.y, b.y);
            if (point.x >= left && point.x <= right && point.y >= bottom && point.y <= top) return true;
        }
        for (const auto& c : o->children())
            open.push_back(c.get());
    }
    return false;
}

QB_REGISTER(GarageSwipe);

}  // namespace quobble
