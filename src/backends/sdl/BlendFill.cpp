#include "BlendFill.h"

#include <SDL.h>

#include <algorithm>

namespace qb {

BlendFill::BlendFill() {
    strip_ = SDL_CreateRGBSurfaceWithFormat(0, 256, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    if (strip_) renderer_ = SDL_CreateSoftwareRenderer(strip_);
    tables_.reserve(kKept);
}

BlendFill::~BlendFill() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (strip_) SDL_FreeSurface(strip_);
}

const BlendFill::Tables& BlendFill::For(std::uint32_t colour) {
    ++uses_;
    for (Tables& t : tables_)
        if (t.colour == colour) {
            t.lastUsed = uses_;
            return t;
        }
    Tables* t = nullptr;
    if (tables_.size() < kKept) {
        t = &tables_.emplace_back();
    } else {
        t = &*std::min_element(tables_.begin(), tables_.end(),
                               [](const Tables& x, const Tables& y) { return x.lastUsed < y.lastUsed; });
    }
    t->colour = colour;
    t->lastUsed = uses_;
    auto* pixels = static_cast<std::uint32_t*>(strip_->pixels);
    for (std::uint32_t i = 0; i < 256; ++i)
        pixels[i] = i << 24 | i << 16 | i << 8 | i;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, colour >> 24, (colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
    SDL_RenderFillRect(renderer_, nullptr);
    SDL_RenderFlush(renderer_);
    for (std::size_t i = 0; i < 256; ++i) {
        t->a[i] = pixels[i] & 0xFF000000u;
        t->r[i] = pixels[i] & 0x00FF0000u;
        t->g[i] = pixels[i] & 0x0000FF00u;
        t->b[i] = pixels[i] & 0x000000FFu;
    }
    return *t;
}

bool BlendFill::Fill(SDL_Surface* target, const SDL_Rect& rect, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                     std::uint8_t a) {
    if (!renderer_ || !target || target->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    const Tables& t = For(std::uint32_t{r} << 24 | std::uint32_t{g} << 16 | std::uint32_t{b} << 8 | a);
    const int left = std::max(rect.x, 0), top = std::max(rect.y, 0);
    const int right = std::min(rect.x + rect.w, target->w), bottom = std::min(rect.y + rect.h, target->h);
    for (int y = top; y < bottom; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target->pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * target->pitch);
        for (int x = left; x < right; ++x) {
            const std::uint32_t p = row[x];
            row[x] = t.a[p >> 24] | t.r[(p >> 16) & 0xFF] | t.g[(p >> 8) & 0xFF] | t.b[p & 0xFF];
        }
    }
    return true;
}

}  // namespace qb
