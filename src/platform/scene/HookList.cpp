#include "scene/HookList.h"

#include <algorithm>

namespace qb {

std::size_t HookList::Position(std::uint64_t order) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), order,
                               [](const Entry& e, std::uint64_t o) { return e.order < o; });
    return static_cast<std::size_t>(it - entries_.begin());
}

void HookList::Insert(Component* c, std::uint64_t order, Run run) {
    const std::size_t at = Position(order);
    if (at < entries_.size() && entries_[at].component == c) return;
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), Entry{c, order, run});
    if (calling_ && at < next_) ++next_;
}

void HookList::Remove(const Component* c, std::uint64_t order) {
    const std::size_t at = Position(order);
    if (at >= entries_.size() || entries_[at].component != c) return;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    if (calling_ && at < next_) --next_;
}

void HookList::CallAll() {
    calling_ = true;
    for (next_ = 0; next_ < entries_.size();)
        entries_[next_].run(*this);
    calling_ = false;
}

void HookList::Clear() {
    entries_.clear();
    next_ = 0;
}

}  // namespace qb
