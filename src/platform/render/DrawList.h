#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Math.h"
#include "render/RichText.h"
#include "render/SpriteId.h"
#include "render/Video.h"

namespace qb {

// A sprite placed in output pixels: centre and size (a negative width mirrors it), rotation in degrees
// counter-clockwise on screen; the tint multiplies colour and alpha.
struct SpriteItem {
    SpriteId sprite;
    Vec2 centre, size;
    float rotation = 0;
    Color tint;
};

// Rich text laid out in a box of output pixels, as Video::DrawText takes it. With shrinkToFit a line wider than the
// box is drawn at the largest whole pixel size that fits (never larger). The text is the drawable's own and must
// stay as it is until the list is submitted.
struct TextItem {
    const std::string* text = nullptr;
    Vec2 centre, box;
    float fontSizePx = 0;
    Color color;
    TextAlign align = TextAlign::MiddleCenter;
    bool wrap = false;
    bool bold = false;
    bool shrinkToFit = false;
};

// The picture of one frame in drawing order: the items the drawables hand over and, between them, the clips the
// renderer sets (a scroll view's viewport). Submit plays it into a video. The lists keep their capacity from frame
// to frame, so a warm frame allocates nothing.
class DrawList {
public:
    void Clear();
    void Add(const SpriteItem& sprite);
    void Add(const TextItem& text);
    // Limits the items that follow to a rectangle of the output; none lifts it.
    void Clip(const std::optional<PixelRect>& rect);
    std::size_t size() const { return order_.size(); }

    void Submit(Video& video) const;

private:
    enum class Kind : std::uint8_t { Sprite, Text, Clip };
    struct Entry {
        Kind kind;
        std::uint32_t index;
    };
    std::vector<Entry> order_;
    std::vector<SpriteItem> sprites_;
    std::vector<TextItem> texts_;
    std::vector<std::optional<PixelRect>> clips_;
};

}  // namespace qb
