#pragma once

#include <string>
#include <string_view>

namespace qb {

// A sprite named by its resource path ("Sprites/UI/Play.svg"), interned once so that drawing looks it up by index
// and never by text. Ids are dense from 0 and live for the whole process; the empty path is the invalid id.
class SpriteId {
public:
    SpriteId() = default;
    static SpriteId Of(std::string_view path);
    // How many ids exist, so a video backend can size its table.
    static int count();

    bool valid() const { return index_ >= 0; }
    int index() const { return index_; }
    const std::string& path() const;
    bool operator==(const SpriteId&) const = default;

private:
    explicit SpriteId(int index) : index_(index) {}
    int index_ = -1;
};

}  // namespace qb
