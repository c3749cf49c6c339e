#pragma once

#include <cstdint>
#include <vector>

namespace qb {

class Layer;
class SceneObject;

// The layers over the screen, in the order they came up (a platform's over the scene's): the one place that says
// who takes input now. Touch routing (UiInput) hands taps only to the top layer's controls once it has settled, and
// nothing to anyone while it moves; what reads keys and gestures for the screen itself asks ScreenTakesInput.
class LayerStack {
public:
    // The top-most shown layer; null when none is shown and the screen is on top.
    static const Layer* Top();
    // No layer is shown: the screen beneath them all takes the taps, swipes and keys.
    static bool ScreenTakesInput() { return Top() == nullptr; }
    // Where taps may go now: true and the top layer's objects, true and null for the whole screen, false while the
    // top layer moves.
    static bool TapRoot(SceneObject*& root);
    // The shown layers from the bottom up.
    static std::vector<const Layer*> Shown();

private:
    friend class Layer;
    static void Add(Layer* layer);
    static void Remove(Layer* layer);
    static std::uint64_t NextOpening();
};

}  // namespace qb
