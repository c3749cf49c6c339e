#include "app/ScriptRunner.h"

#include <cstdio>

#include "ScriptedInput.h"
#include "base/Log.h"
#include "base/Text.h"
#include "input/Input.h"
#include "scene/Scene.h"
#include "widgets/Button.h"
#include "widgets/Canvas.h"
#include "widgets/InputField.h"
#include "widgets/Slider.h"
#include "widgets/UiInput.h"
#include "widgets/View.h"

namespace quobble {

namespace {

// The first active object of that name that a tap can operate.
qb::SceneObject* FindControl(qb::Scene& scene, const std::string& name) {
    qb::SceneObject* found = nullptr;
    auto visit = [&](auto&& self, qb::SceneObject* o) -> void {
        if (found || !o->ActiveInHierarchy() || o->IsDestroyed()) return;
        if (o->name == name) {
            auto* b = o->Get<qb::Button>();
            auto* s = o->Get<qb::Slider>();
            auto* f = o->Get<qb::InputField>();
            bool interactable = (b && b->CanAct()) || (s && s->interactable) || (f && f->interactable);
            if (interactable) {
                found = o;
                return;
            }
        }
        for (auto& c : o->children())
            self(self, c.get());
    };
    for (auto& r : scene.roots())
        visit(visit, r.get());
    return found;
}

// Whether a tap at the control's centre would reach it now: nothing over it, and the layer it is on has settled.
bool Reachable(qb::Scene& scene, qb::SceneObject& o) {
    const int w = qb::Input::screenWidth(), h = qb::Input::screenHeight();
    qb::Canvas::LayOut(scene, w, h);
    const qb::Vec2 at = qb::View::ScreenPointOf(o, w, h);
    for (qb::SceneObject* hit = qb::UiInput::TopMostAt(scene, static_cast<float>(at.x), static_cast<float>(at.y), w, h);
         hit; hit = hit->parent())
        if (hit == &o) return true;
    return false;
}

qb::SwipeDirection Direction(const std::string& dir) {
    using D = qb::SwipeDirection;
    return dir == "up" ? D::Up : dir == "down" ? D::Down : dir == "left" ? D::Left : D::Right;
}

}  // namespace

bool ScriptRunner::RunDue(qb::Scene* scene, qb::ScriptedInput& input, double now) {
    while (next_ < steps_.size() && steps_[next_].t + delay_ <= now + 1e-9) {
        const ScriptStep& s = steps_[next_];
        if (s.action == "click" || s.action == "type") {
            qb::SceneObject* o = scene ? FindControl(*scene, s.target) : nullptr;
            // A step that waits for its target waits until a tap can reach it (a panel still growing takes none).
            if (o && s.wait > 0 && !Reachable(*scene, *o)) o = nullptr;
            if (!o && s.wait > 0) {
                if (delayBeforeWait_ < 0) delayBeforeWait_ = delay_;
                // Still within its wait: it and every later step come again next frame.
                if (now < s.t + delayBeforeWait_ + s.wait - 1e-9) {
                    delay_ = now - s.t;
                    return true;
                }
            }
            // A step that waited ran now: the later ones keep their spacing from here.
            if (o && delayBeforeWait_ >= 0) delay_ = now - s.t;
            delayBeforeWait_ = -1;
            ++next_;
            if (!o) {
                std::string msg =
                    "script line " + std::to_string(s.line) + ": no active, interactable object '" + s.target + "'";
                if (s.optional) {
                    qb::Log::Info(msg);
                    continue;
                }
                std::fprintf(stderr, "quobble: %s\n", qb::OneLine(msg).c_str());
                return false;
            }
            if (s.action == "click") {
                const int w = qb::Input::screenWidth(), h = qb::Input::screenHeight();
                qb::Canvas::LayOut(*scene, w, h);
                input.Tap(qb::View::ScreenPointOf(*o, w, h));
            } else if (auto* f = o->Get<qb::InputField>()) {
                f->Focus();
                f->SetText(s.text);
                f->EndEdit();
            } else {
                std::fprintf(stderr, "quobble: script line %d: '%s' is not a text field\n", s.line,
                             qb::OneLine(s.target).c_str());
                return false;
            }
            continue;
        }
        ++next_;
        if (s.action == "swipe") {
            input.Swipe(Direction(s.dir));
        } else if (s.action == "back") {
            input.Back();
        } else if (s.action == "shot") {
            pendingShots_.push_back(s.file);
        } else if (s.action == "dump") {
            dump_ = true;
        }
    }
    return true;
}

// Taking the request clears it, so several dump steps due together give one dump.
bool ScriptRunner::TakeDump() {
    const bool dump = dump_;
    dump_ = false;
    return dump;
}

}  // namespace quobble
