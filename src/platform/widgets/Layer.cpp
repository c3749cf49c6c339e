#include "widgets/Layer.h"

#include "anim/Clips.h"
#include "scene/SceneObject.h"
#include "widgets/LayerStack.h"

namespace qb {

Layer::Layer(Level level) : level_(level) {
    LayerStack::Add(this);
}

Layer::Layer(const Layer& other) : level_(other.level_) {
    LayerStack::Add(this);
}

Layer::~Layer() {
    LayerStack::Remove(this);
}

void Layer::Open(std::string name, SceneObject* root, const Clips* motion) {
    name_ = std::move(name);
    root_ = root;
    motion_ = motion;
    open_ = root != nullptr;
    openedAt_ = LayerStack::NextOpening();
}

void Layer::Close() {
    open_ = false;
}

void Layer::Forget() {
    open_ = false;
    root_ = nullptr;
    motion_ = nullptr;
}

bool Layer::moving() const {
    return motion_ && motion_->IsPlaying() && motion_->IsActiveAndEnabled();
}

bool Layer::shown() const {
    // What is switched off (a panel under a screen that gave way) is not seen, whatever it was last told.
    if (!root_ || root_->IsDestroyed() || !root_->ActiveInHierarchy()) return false;
    return open_ || moving();
}

bool Layer::settled() const {
    return shown() && open_ && !moving();
}

}  // namespace qb
