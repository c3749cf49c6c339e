#include "render/Drawable.h"

#include <cstdint>

namespace qb {

// By registered type: whether its instances are drawables, 1 or 0, or -1 while none was asked about. A subclass that
// did not register shares its registered base's answer, which is the same (a drawable's subclass is one too).
const Drawable* Drawable::Of(const Component& c) {
    static std::vector<std::int8_t> known;
    const int index = c.Type().index;
    if (index < 0) return dynamic_cast<const Drawable*>(&c);
    if (static_cast<std::size_t>(index) >= known.size()) known.resize(index + 1, -1);
    std::int8_t& k = known[index];
    if (k < 0) k = dynamic_cast<const Drawable*>(&c) != nullptr;
    return k ? static_cast<const Drawable*>(&c) : nullptr;
}

}  // namespace qb
