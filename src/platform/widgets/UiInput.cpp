#include "widgets/UiInput.h"

#include <cmath>

#include "input/Input.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"
#include "widgets/Button.h"
#include "widgets/Canvas.h"
#include "widgets/Image.h"
#include "widgets/InputField.h"
#include "widgets/LayerStack.h"
#include "widgets/LayoutRect.h"
#include "widgets/ScrollRect.h"
#include "widgets/Slider.h"
#include "widgets/View.h"
#include "widgets/Widget.h"

namespace qb {

namespace {

Button* pressedButton = nullptr;
Slider* draggedSlider = nullptr;
ScrollRect* draggedScroll = nullptr;
Vec2 lastScrollPoint;  // canvas units
double scrolled = 0;   // canvas units the finger has dragged the scroll view since it went down
// A drag this long scrolls the view rather than tapping the row it started on.
constexpr double kScrollNotTap = 24;
bool overControl = false;

bool IsControl(const SceneObject& o) {
    return o.Get<Button>() || o.Get<Slider>() || o.Get<InputField>() || o.Get<ScrollRect>();
}

bool Inside(const SceneObject& o, Vec2 fallback, Vec2 canvasPoint) {
    WidgetRect r = RectOf(o, fallback);
    Vec2 p = o.WorldToLocal(canvasPoint) - r.centre;
    return p.x > -r.size.x / 2 && p.x < r.size.x / 2 && p.y > -r.size.y / 2 && p.y < r.size.y / 2;
}

// A touch target: an image that takes raycasts, or a control's own rectangle.
bool IsTarget(const SceneObject& o, Vec2* fallback) {
    if (auto* img = o.Get<Image>(); img && img->enabled() && img->raycastTarget) {
        *fallback = img->size;
        return true;
    }
    if (o.Get<LayoutRect>() && IsControl(o)) {
        *fallback = {0, 0};
        return true;
    }
    return false;
}

void Collect(SceneObject& o, Vec2 canvasPoint, SceneObject*& top) {
    if (!o.ActiveInHierarchy() || o.IsDestroyed()) return;
    Vec2 fallback;
    if (IsTarget(o, &fallback) && GroupStateOf(o).blocksRaycasts && Inside(o, fallback, canvasPoint)) top = &o;
    // What a scroll view does not show takes no touches.
    if (auto* scroll = o.Get<ScrollRect>(); scroll && scroll->enabled() && !Inside(o, {0, 0}, canvasPoint)) return;
    for (auto& c : o.children())
        Collect(*c, canvasPoint, top);
}

template <class T>
T* ControlAt(SceneObject* o) {
    for (; o; o = o->parent()) {
        if (auto* c = o->Get<T>(); c && c->IsActiveAndEnabled() && c->interactable && GroupStateOf(*o).interactable)
            return c;
        if (IsControl(*o)) return nullptr;  // another control's
    }
    return nullptr;
}

// The scroll view a touch drags: the nearest one around it, also when the touch went down on one of the buttons in its
// content (the list's rows), which then lose the tap once the finger has moved far enough.
ScrollRect* ScrollAt(SceneObject* o) {
    for (; o; o = o->parent())
        if (auto* s = o->Get<ScrollRect>();
            s && s->IsActiveAndEnabled() && s->interactable && GroupStateOf(*o).interactable)
            return s;
    return nullptr;
}

// A touch elsewhere ends the edit of every other focused field.
void EndOtherEdits(SceneObject& o, const InputField* keep) {
    if (auto* f = o.Get<InputField>(); f && f != keep && f->focused) f->EndEdit();
    for (size_t i = 0; i < o.children().size(); ++i)
        EndOtherEdits(*o.children()[i], keep);
}

void DragSlider(Slider& s, Vec2 canvasPoint) {
    WidgetRect r = RectOf(*s.object(), {400, 40});
    Vec2 local = s.object()->WorldToLocal(canvasPoint) - r.centre;
    float t = r.size.x > 0 ? local.x / r.size.x + 0.5f : 0;
    s.SetValue(s.minValue + (s.maxValue - s.minValue) * Clamp01(t));
}

}  // namespace

SceneObject* UiInput::TopMostAt(Scene& scene, float x, float y, int width, int height) {
    SceneObject* top = nullptr;
    Vec2 pixel{x, height - y};
    SceneObject* layer = nullptr;
    if (!LayerStack::TapRoot(layer)) return nullptr;
    if (layer) {
        const SceneObject* root = layer;
        while (root->parent())
            root = root->parent();
        Collect(*layer, View::CanvasToPixels(*root, width, height).Inverse().Apply(pixel), top);
        return top;
    }
    for (auto& r : scene.roots()) {
        if (!r->Get<Canvas>()) continue;
        // Canvas roots are placed at the origin, so canvas space is the root's parent space.
        Vec2 canvasPoint = View::CanvasToPixels(*r, width, height).Inverse().Apply(pixel);
        Collect(*r, canvasPoint, top);
    }
    return top;
}

void UiInput::Process(Scene& scene, int width, int height) {
    if (pressedButton && (pressedButton->object()->IsDestroyed() || !pressedButton->IsActiveAndEnabled())) {
        pressedButton = nullptr;
    }
    if (draggedSlider && draggedSlider->object()->IsDestroyed()) draggedSlider = nullptr;
    if (draggedScroll && draggedScroll->object()->IsDestroyed()) draggedScroll = nullptr;
    if (Input::touchCount() == 0) {
        overControl = false;
        return;
    }
    Touch t = Input::GetTouch(0);
    SceneObject* top = TopMostAt(scene, t.position.x, t.position.y, width, height);
    // Sliders follow the finger in canvas units (all canvases share one layout).
    Vec2 canvasPoint;
    for (auto& r : scene.roots())
        if (r->Get<Canvas>()) {
            canvasPoint =
                View::CanvasToPixels(*r, width, height).Inverse().Apply({t.position.x, height - t.position.y});
            break;
        }

    switch (t.phase) {
        case TouchPhase::Began: {
            overControl = top != nullptr;
            if (auto* b = ControlAt<Button>(top)) {
                pressedButton = b;
                b->pressed = true;
                b->Down();
            }
            if (auto* s = ControlAt<Slider>(top)) {
                draggedSlider = s;
                DragSlider(*s, canvasPoint);
            }
            if (auto* s = draggedSlider ? nullptr : ScrollAt(top)) {
                draggedScroll = s;
                lastScrollPoint = canvasPoint;
                scrolled = 0;
            }
            auto* field = ControlAt<InputField>(top);
            for (auto& r : scene.roots())
                if (r->Get<Canvas>()) EndOtherEdits(*r, field);
            if (field) field->Focus();
            break;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (draggedSlider) DragSlider(*draggedSlider, canvasPoint);
            if (draggedScroll) {
                const SceneObject& view = *draggedScroll->object();
                draggedScroll->Drag(view.WorldToLocal(canvasPoint).y - view.WorldToLocal(lastScrollPoint).y);
                scrolled += std::abs(canvasPoint.y - lastScrollPoint.y);
                lastScrollPoint = canvasPoint;
                if (scrolled > kScrollNotTap && pressedButton) {
                    pressedButton->pressed = false;
                    pressedButton = nullptr;
                }
            }
            if (pressedButton) pressedButton->pressed = ControlAt<Button>(top) == pressedButton;
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled: {
            Button* b = pressedButton;
            pressedButton = nullptr;
            draggedSlider = nullptr;
            draggedScroll = nullptr;
            if (b) {
                b->pressed = false;
                if (t.phase == TouchPhase::Ended && ControlAt<Button>(top) == b) b->Click();
            }
            break;
        }
    }
}

bool UiInput::touchOverControl() {
    return overControl;
}

void UiInput::Reset() {
    pressedButton = nullptr;
    draggedSlider = nullptr;
    draggedScroll = nullptr;
    overControl = false;
}

}  // namespace qb
