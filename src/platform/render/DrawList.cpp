#include "render/DrawList.h"

#include <cmath>

namespace qb {

void DrawList::Clear() {
    order_.clear();
    sprites_.clear();
    texts_.clear();
    clips_.clear();
}

void DrawList::Add(const SpriteItem& sprite) {
    order_.push_back({Kind::Sprite, static_cast<std::uint32_t>(sprites_.size())});
    sprites_.push_back(sprite);
}

void DrawList::Add(const TextItem& text) {
    order_.push_back({Kind::Text, static_cast<std::uint32_t>(texts_.size())});
    texts_.push_back(text);
}

void DrawList::Clip(const std::optional<PixelRect>& rect) {
    order_.push_back({Kind::Clip, static_cast<std::uint32_t>(clips_.size())});
    clips_.push_back(rect);
}

void DrawList::Submit(Video& video) const {
    for (const Entry& e : order_) {
        switch (e.kind) {
            case Kind::Sprite: {
                const SpriteItem& s = sprites_[e.index];
                video.DrawSprite(s.sprite, s.centre, s.size, s.rotation, s.tint);
                break;
            }
            case Kind::Text: {
                const TextItem& t = texts_[e.index];
                float px = t.fontSizePx;
                if (t.shrinkToFit) {
                    const double width = video.MeasureText(*t.text, px, 0, t.bold).x;
                    if (width > t.box.x) px = std::floor(px * t.box.x / width);
                }
                video.DrawText(*t.text, t.centre, t.box, px, t.color, t.align, t.wrap, t.bold);
                break;
            }
            case Kind::Clip: {
                const std::optional<PixelRect>& clip = clips_[e.index];
                video.SetClip(clip ? &*clip : nullptr);
                break;
            }
        }
    }
}

}  // namespace qb
