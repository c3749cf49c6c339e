#include "widgets/LayerStack.h"

#include <algorithm>

#include "scene/SceneObject.h"
#include "scene/StateDump.h"
#include "widgets/Layer.h"

namespace qb {

namespace {

// Never destroyed: a layer may go after the statics do (an overlay the platform ends last).
std::vector<Layer*>& All() {
    static auto* layers = new std::vector<Layer*>;
    return *layers;
}

bool Below(const Layer* a, const Layer* b) {
    if (a->level() != b->level()) return a->level() < b->level();
    return a->openedAt() < b->openedAt();
}

// "layers": what is over the screen, from the bottom up, by name.
const StateEntry kLayers("layers", [] {
    nlohmann::json names = nlohmann::json::array();
    for (const Layer* l : LayerStack::Shown())
        names.push_back(l->name());
    return names;
});

}  // namespace

void LayerStack::Add(Layer* layer) {
    All().push_back(layer);
}

void LayerStack::Remove(Layer* layer) {
    std::erase(All(), layer);
}

std::uint64_t LayerStack::NextOpening() {
    static std::uint64_t openings = 0;
    return ++openings;
}

const Layer* LayerStack::Top() {
    const Layer* top = nullptr;
    for (const Layer* l : All())
        if (l->shown() && (!top || Below(top, l))) top = l;
    return top;
}

bool LayerStack::TapRoot(SceneObject*& root) {
    const Layer* top = Top();
    root = top ? top->root() : nullptr;
    return !top || top->settled();
}

std::vector<const Layer*> LayerStack::Shown() {
    std::vector<const Layer*> shown;
    for (const Layer* l : All())
        if (l->shown()) shown.push_back(l);
    std::sort(shown.begin(), shown.end(), Below);
    return shown;
}

}  // namespace qb
