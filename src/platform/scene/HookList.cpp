/*
 * Keeps three parallel arrays sorted by joining order and walks them with a cursor that each run
 * advances through Take. Insert and Remove shift the cursor along with the entries, so a hook may
 * change the list during CallAll without making it skip or repeat a component.
 */
#include "scene/HookList.h"

#include <algorithm>

namespace qb {

HookList::HookList() {
    // Room for a busy scene's components from the start, so joining does not allocate during play.
    components_.reserve(kReserved);
    runs_.reserve(kReserved);
    orders_.reserve(kReserved);
}

std::size_t HookList::Position(std::uint64_t order) const {
    return static_cast<std::size_t>(std::lower_bound(orders_.begin(), orders_.end(), order) - orders_.begin());
}

void HookList::Insert(Component* c, std::uint64_t order, Run run) {
    const std::size_t at = Position(order);
    if (at < orders_.size() && orders_[at] == order) return;
    const auto offset = static_cast<std::ptrdiff_t>(at);
    components_.insert(components_.begin() + offset, c);
    runs_.insert(runs_.begin() + offset, run);
    orders_.insert(orders_.begin() + offset, order);
    // With next_ at 3, an entry put at 1 moves the cursor to 4, while an entry put at 3 is itself
    // called next.
    if (calling_ && at < next_) ++next_;
}

void HookList::Remove(const Component* c, std::uint64_t order) {
    const std::size_t at = Position(order);
    if (at >= orders_.size() || orders_[at] != order || components_[at] != c) return;
    const auto offset = static_cast<std::ptrdiff_t>(at);
    components_.erase(components_.begin() + offset);
    runs_.erase(runs_.begin() + offset);
    orders_.erase(orders_.begin() + offset);
    if (calling_ && at < next_) --next_;
}

void HookList::CallAll() {
    calling_ = true;
    for (next_ = 0; next_ < runs_.size();)
        runs_[next_](*this);
    calling_ = false;
}

void HookList::Clear() {
    components_.clear();
    runs_.clear();
    orders_.clear();
    next_ = 0;
}

}  // namespace qb
