/*
 * Interns sprite paths in one process-wide table. A path's position in the deque is its id, and
 * the map, keyed by views into those strings, turns a repeated path back into the same id.
 */
#include "render/SpriteId.h"

#include <deque>
#include <unordered_map>

namespace qb {

namespace {

struct Table {
    std::deque<std::string> paths;  // a deque keeps the keys' storage in place as it grows
    std::unordered_map<std::string_view, int> ids;
};

Table& Paths() {
    static Table table;
    return table;
}

}  // namespace

SpriteId SpriteId::Of(std::string_view path) {
    if (path.empty()) return {};
    Table& t = Paths();
    if (auto it = t.ids.find(path); it != t.ids.end()) return SpriteId(it->second);
    const int id = static_cast<int>(t.paths.size());
    t.paths.emplace_back(path);
    // The key views the stored string, not the argument, whose characters may be gone after the
    // call.
    t.ids.emplace(t.paths.back(), id);
    return SpriteId(id);
}

int SpriteId::count() {
    return static_cast<int>(Paths().paths.size());
}

const std::string& SpriteId::path() const {
    static const std::string none;
    return valid() ? Paths().paths[static_cast<std::size_t>(index_)] : none;
}

}  // namespace qb
