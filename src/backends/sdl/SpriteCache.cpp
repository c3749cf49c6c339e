#include "SpriteCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <string_view>
#include <thread>

#include "SdlColor.h"
#include "base/Log.h"
#include "render/RasterSize.h"
#include "render/SvgSize.h"

namespace qb {

namespace {

int WorkerThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 4u));
}

std::size_t BytesOf(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

// The size SDL_image gives a document rasterised at its own size, read from the root element's width and height
// when both are plain numbers of pixels, so no raster is made just to learn it. The number is formed as the
// rasteriser forms it (whole part plus fraction in double, then float) and rounded up as SDL_image rounds it.
bool DeclaredLength(std::string_view value, int& out) {
    if (value.ends_with("px")) value.remove_suffix(2);
    const std::size_t dot = value.find('.');
    const std::string_view whole = value.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view{} : value.substr(dot + 1);
    const auto digits = [](std::string_view d) {
        return !d.empty() && d.size() <= 9 &&
               std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(whole) || (dot != std::string_view::npos && !digits(fraction))) return false;
    long long w = 0, f = 0;
    std::from_chars(whole.data(), whole.data() + whole.size(), w);
    double length = static_cast<double>(w);
    if (!fraction.empty()) {
        std::from_chars(fraction.data(), fraction.data() + fraction.size(), f);
        length += static_cast<double>(f) / std::pow(10.0, static_cast<double>(fraction.size()));
    }
    out = static_cast<int>(std::ceil(static_cast<float>(length)));
    return out > 0;
}

bool DeclaredSize(std::string_view svg, int& width, int& height) {
    const std::size_t start = svg.find("<svg");
    if (start == std::string_view::npos) return false;
    const std::size_t end = svg.find('>', start);
    if (end == std::string_view::npos) return false;
    const std::string_view tag = svg.substr(start, end - start);
    auto attribute = [&tag](std::string_view name, int& out) {
        for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
            const char before = tag[at - 1];
            if (before != ' ' && before != '\t' && before != '\n' && before != '\r') continue;
            const std::size_t p = at + name.size();
            if (p + 1 >= tag.size() || tag[p] != '=' || (tag[p + 1] != '"' && tag[p + 1] != '\'')) continue;
            const std::size_t close = tag.find(tag[p + 1], p + 2);
            return close != std::string_view::npos && DeclaredLength(tag.substr(p + 2, close - p - 2), out);
        }
        return false;
    };
    return attribute("width", width) && attribute("height", height);
}

}  // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SpriteCache::~SpriteCache() {
    rasterizer_.reset();  // stops the workers before the documents and textures go
    for (Sprite& sprite : sprites_)
        Unload(sprite);
}

void SpriteCache::SetRoot(std::filesystem::path root) {
    root_ = std::move(root);
    for (Sprite& sprite : sprites_)
        Unload(sprite);
}

void SpriteCache::SetInteractive(bool on) {
    interactive_ = on;
    // Interactive, rasters come in the canvas's own order of channels (what a window's renderer takes natively), so a
    // blit blends channels in place, several times faster than swapping them pixel by pixel. Headless pictures keep
    // the image library's order: the two blends round differently, and screenshots repeat to the byte.
    format_ = on ? SDL_PIXELFORMAT_ARGB8888 : 0;
    if (on && !rasterizer_) rasterizer_ = std::make_unique<SvgRasterizer>(WorkerThreads());
}

void SpriteCache::SetMemoryBudget(std::size_t bytes) {
    budget_ = bytes;
    budgetSet_ = true;
    Trim();
}

void SpriteCache::SetOutputSize(int width, int height) {
    if (!budgetSet_) budget_ = std::max(kMinBudget, kDefaultScreens * BytesOf(width, height));
}

void SpriteCache::BeginFrame() {
    ++frame_;
    frameStart_ = std::chrono::steady_clock::now();
    if (interactive_) TakeFinished();
    Trim();
}

SpriteCache::Sprite* SpriteCache::Load(SpriteId id) {
    if (!id.valid()) return nullptr;
    if (id.index() >= static_cast<int>(sprites_.size())) sprites_.resize(static_cast<std::size_t>(SpriteId::count()));
    Sprite& sprite = sprites_[static_cast<std::size_t>(id.index())];
    if (sprite.state == Sprite::State::Unloaded) LoadFile(sprite, id.path());
    return &sprite;
}

Vec2 SpriteCache::NaturalSize(SpriteId id) {
    const Sprite* sprite = Load(id);
    return sprite ? Vec2{static_cast<double>(sprite->width), static_cast<double>(sprite->height)} : Vec2{};
}

void SpriteCache::LoadFile(Sprite& sprite, const std::string& path) {
    const std::filesystem::path relative(path);
    const std::filesystem::path file = relative.is_absolute() ? relative : root_ / relative;
    const auto missing = [&](const std::string& why) {
        sprite.state = Sprite::State::Missing;
        Log::Warning("Sprite \"" + path + "\" cannot be loaded: " + why);
    };
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".svg") {
        std::ifstream in(file, std::ios::binary);
        if (!in) return missing("no file " + file.string());
        auto svg = std::make_shared<std::vector<unsigned char>>(std::istreambuf_iterator<char>(in),
                                                                std::istreambuf_iterator<char>());
        const std::string_view text(reinterpret_cast<const char*>(svg->data()), svg->size());
        // SDL_image leaks a little on input that is no SVG at all, so that is turned away here.
        if (text.find("<svg") == std::string_view::npos) return missing("not an SVG document");
        // The image library cannot rasterise huge documents, which reading the natural size below would do.
        const Vec2 declared = SvgSize::Declared(text);
        if (!(declared.x <= kMaxDeclaredSide && declared.y <= kMaxDeclaredSide)) {
            char size[64];
            std::snprintf(size, sizeof size, "%g x %g", declared.x, declared.y);
            return missing(std::string("it declares ") + size + " px, more than " + std::to_string(kMaxDeclaredSide) +
                           " px a side");
        }
        if (!DeclaredSize(text, sprite.width, sprite.height)) {
            SDL_RWops* rw = SDL_RWFromConstMem(svg->data(), static_cast<int>(svg->size()));
            SDL_Surface* natural = rw ? IMG_LoadSVG_RW(rw) : nullptr;
            if (rw) SDL_RWclose(rw);
            if (!natural) return missing(std::string("not a readable SVG (") + IMG_GetError() + ")");
            sprite.width = natural->w;
            sprite.height = natural->h;
            SDL_FreeSurface(natural);
        }
        sprite.svg = std::move(svg);
        sprite.state = Sprite::State::Svg;
        return;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return missing("no file " + file.string());
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The size is read from the header first: a small file may claim billions of pixels.
    const auto declared = RasterSize::Declared(bytes);
    if (!declared) return missing("not a PNG, JPEG, GIF, BMP or WebP image");
    if (declared->width > kMaxDeclaredSide || declared->height > kMaxDeclaredSide)
        return missing("it declares " + std::to_string(declared->width) + " x " + std::to_string(declared->height) +
                       " px, more than " + std::to_string(kMaxDeclaredSide) + " px a side");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!surface) return missing(IMG_GetError());
    sprite.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    sprite.width = surface->w;
    sprite.height = surface->h;
    SDL_FreeSurface(surface);
    if (!sprite.texture) return missing(SDL_GetError());
    SDL_SetTextureBlendMode(sprite.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(sprite.texture, SDL_ScaleModeLinear);
    sprite.mod = 0xFFFFFFFF;
    sprite.scaleMode = SDL_ScaleModeLinear;
    sprite.state = Sprite::State::Image;
}

void SpriteCache::Destroy(Entry& e) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    e.texture = nullptr;
    bytes_ -= std::min(bytes_, e.bytes);
    e.bytes = 0;
}

void SpriteCache::Unload(Sprite& sprite) {
    if (sprite.texture) SDL_DestroyTexture(sprite.texture);
    sprite.texture = nullptr;
    for (Entry& e : sprite.entries) {
        if (e.ticket && rasterizer_) rasterizer_->Cancel(e.ticket);
        Destroy(e);
    }
    const int index = static_cast<int>(&sprite - sprites_.data());
    std::erase_if(pending_, [index](const auto& p) { return p.second == index; });
    sprite = Sprite{};
}

SpriteCache::Bucket SpriteCache::BucketOf(Vec2 size) const {
    const auto up = [](double pixels) {
        const int px = std::clamp(static_cast<int>(std::ceil(static_cast<float>(pixels))), 1, kMaxSide);
        return std::min((px + kBucket - 1) / kBucket * kBucket, kMaxSide);
    };
    return {up(std::fabs(size.x)), up(std::fabs(size.y))};
}

SvgRasterizer::Order SpriteCache::OrderFor(const Sprite& sprite, Bucket b) const {
    // Fix the axis that needs the larger scale so the raster covers the drawn size; the document keeps its aspect.
    SvgRasterizer::Order order;
    order.askWidth = b.width;
    if (sprite.width > 0 && sprite.height > 0 &&
        static_cast<float>(b.height) / sprite.height > static_cast<float>(b.width) / sprite.width) {
        order.askWidth = 0;
        order.askHeight = b.height;
    }
    order.pixels = SvgRasterizer::Pixels(order.askWidth, order.askHeight, sprite.width, sprite.height);
    order.format = format_;
    return order;
}

SpriteCache::Entry* SpriteCache::Raster(Sprite& sprite, Bucket b) {
    for (Entry& e : sprite.entries)
        if (e.kind == Entry::Kind::Raster && e.bucket == b) return &e;
    return nullptr;
}

SpriteCache::Entry* SpriteCache::Copy(Sprite& sprite, Bucket b, int width, int height) {
    for (Entry& e : sprite.entries)
        if (e.kind == Entry::Kind::Copy && e.bucket == b && e.width == width && e.height == height) return &e;
    return nullptr;
}

bool SpriteCache::Close(const Entry& e, Bucket b) {
    if (e.kind == Entry::Kind::Quick) return false;
    const Bucket size = e.kind == Entry::Kind::Raster ? e.bucket : Bucket{e.width, e.height};
    const auto near = [](int have, int want) { return std::abs(have - want) <= std::max(kBucket, want / 8); };
    return near(size.width, b.width) && near(size.height, b.height);
}

SpriteCache::Entry* SpriteCache::Nearest(Sprite& sprite, Bucket b) {
    // The closest texture there is, a larger one before a smaller (less blur), a quick stand-in last.
    Entry* best = nullptr;
    double bestScore = std::numeric_limits<double>::max();
    for (Entry& e : sprite.entries) {
        if (!e.texture) continue;
        const Bucket size = e.kind == Entry::Kind::Raster ? e.bucket : Bucket{e.width, e.height};
        const double dw = size.width - b.width, dh = size.height - b.height;
        double score = std::fabs(dw) + std::fabs(dh);
        if (dw < 0 || dh < 0) score += 1e6;
        if (e.kind == Entry::Kind::Quick) score += 1e9;
        if (score < bestScore) best = &e, bestScore = score;
    }
    return best;
}

SDL_Texture* SpriteCache::Upload(SDL_Surface* surface, std::size_t& bytes) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    bytes = BytesOf(surface->w, surface->h);
    bytes_ += bytes;
    return texture;
}

void SpriteCache::Request(Sprite& sprite, int index, Bucket b, bool keepRaster, int copyWidth, int copyHeight,
                          bool urgent) {
    SvgRasterizer::Order order = OrderFor(sprite, b);
    order.keepRaster = keepRaster;
    order.copyWidth = copyWidth;
    order.copyHeight = copyHeight;
    ++rasterised_;
    std::uint64_t ticket = 0;
    if (interactive_) {
        ticket = rasterizer_->Submit(sprite.svg, order, urgent);
        pending_.emplace_back(ticket, index);
    }
    if (keepRaster && !Raster(sprite, b)) {
        Entry e;
        e.bucket = b;
        e.ticket = ticket;
        e.urgent = urgent;
        sprite.entries.push_back(e);
    }
    if (copyWidth > 0 && !Copy(sprite, b, copyWidth, copyHeight)) {
        Entry e;
        e.kind = Entry::Kind::Copy;
        e.bucket = b;
        e.width = copyWidth;
        e.height = copyHeight;
        e.ticket = ticket;
        e.urgent = urgent;
        sprite.entries.push_back(e);
    }
    if (!interactive_) Deliver(sprite, 0, b, SvgRasterizer::Rasterise(*sprite.svg, order));
}

void SpriteCache::Deliver(Sprite& sprite, std::uint64_t ticket, Bucket b, SvgRasterizer::Raster r) {
    // What was asked for under this ticket (0: made at once): the raster of the bucket, or a copy of it, or both.
    // A copy asked for that does not come (the raster was uniform, already that size, or failed) is dropped.
    if (ticket)
        std::erase_if(sprite.entries,
                      [&](const Entry& e) { return e.ticket == ticket && e.kind == Entry::Kind::Copy && !r.copy; });
    const auto fill = [&](Entry& e, SDL_Surface* surface) {
        e.ticket = 0;
        e.width = r.width;
        e.height = r.height;
        e.uniform = r.uniform;
        e.opaque = r.opaque;
        std::copy(std::begin(r.rgba), std::end(r.rgba), std::begin(e.rgba));
        e.texture = Upload(surface, e.bytes);
        // New, it counts as drawn now: left at the frame it was asked for, a cache over its budget would drop it
        // first, before the frame that waits for it could draw it.
        e.lastUsed = frame_;
        e.mod = 0xFFFFFFFF;
        e.scaleMode = SDL_ScaleModeLinear;
        e.blendMode = SDL_BLENDMODE_BLEND;
    };
    if (b.width == 0) return SvgRasterizer::Free(r);  // nobody waits for it any more
    if (r.copy) {
        if (Entry* copy = Copy(sprite, b, r.copy->w, r.copy->h); copy && !copy->texture) {
            fill(*copy, r.copy);
            copy->width = r.copy->w;
            copy->height = r.copy->h;
            copy->uniform = false;
        }
    }
    Entry* raster = Raster(sprite, b);
    if (r.surface && !raster && !r.copy) {
        // Only a copy was asked for, and none was needed: the raster stands for itself.
        Entry e;
        e.bucket = b;
        sprite.entries.push_back(e);
        raster = &sprite.entries.back();
    }
    if (raster && !raster->texture) {
        if (r.surface) {
            fill(*raster, r.surface);
        } else if (!r.copy) {
            raster->ticket = 0;
            raster->failed = true;
        }
    }
    SvgRasterizer::Free(r);
    for (Entry& e : sprite.entries)
        if (e.kind == Entry::Kind::Quick) e.lastUsed = 0;  // a real texture came: Trim drops the stand-ins
}

SpriteCache::Bucket SpriteCache::BucketOfTicket(const Sprite& sprite, std::uint64_t ticket) {
    for (const Entry& e : sprite.entries)
        if (e.ticket == ticket) return e.bucket;
    return {};
}

bool SpriteCache::WaitWithin(Sprite& sprite, std::uint64_t ticket, double ms) {
    const auto deadline = frameStart_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                            std::chrono::duration<double, std::milli>(ms));
    SvgRasterizer::Raster r;
    if (!rasterizer_->WaitUntil(ticket, deadline, r)) return false;
    std::erase_if(pending_, [ticket](const auto& p) { return p.first == ticket; });
    std::erase(finished_, ticket);
    Deliver(sprite, ticket, BucketOfTicket(sprite, ticket), std::move(r));
    return true;
}

SpriteCache::Entry& SpriteCache::MakeQuick(Sprite& sprite, Bucket b) {
    // A few thousand pixels, made at once: enough to show something this frame.
    const double scale = std::min(1.0, std::sqrt(static_cast<double>(kQuickPixels) / (double(b.width) * b.height)));
    const Bucket small{std::max(1, static_cast<int>(b.width * scale)), std::max(1, static_cast<int>(b.height * scale))};
    SvgRasterizer::Raster r = SvgRasterizer::Rasterise(*sprite.svg, OrderFor(sprite, small));
    Entry e;
    e.kind = Entry::Kind::Quick;
    e.bucket = small;
    e.width = r.width;
    e.height = r.height;
    e.uniform = r.uniform;
    e.opaque = r.opaque;
    std::copy(std::begin(r.rgba), std::end(r.rgba), std::begin(e.rgba));
    if (r.surface) e.texture = Upload(r.surface, e.bytes);
    SvgRasterizer::Free(r);
    sprite.entries.push_back(e);
    return sprite.entries.back();
}

std::uint64_t SpriteCache::NoteDrawn(Sprite& sprite, Bucket b) {
    if (sprite.drawnFrame != frame_) {
        if (sprite.drawnFrame + 1 == frame_) {
            sprite.drawnBefore.swap(sprite.drawnNow);
            sprite.heldBefore.swap(sprite.heldNow);
        } else {
            sprite.drawnBefore.clear();
            sprite.heldBefore.clear();
        }
        sprite.drawnNow.clear();
        sprite.heldNow.clear();
        sprite.drawnFrame = frame_;
    }
    const auto now = std::find(sprite.drawnNow.begin(), sprite.drawnNow.end(), b);
    if (now != sprite.drawnNow.end()) return frame_ - sprite.heldNow[now - sprite.drawnNow.begin()] + 1;
    const auto before = std::find(sprite.drawnBefore.begin(), sprite.drawnBefore.end(), b);
    const std::uint64_t since =
        before == sprite.drawnBefore.end() ? frame_ : sprite.heldBefore[before - sprite.drawnBefore.begin()];
    sprite.drawnNow.push_back(b);
    sprite.heldNow.push_back(since);
    return frame_ - since + 1;
}

void SpriteCache::Hurry(Sprite& sprite, Bucket b) {
    for (Entry& e : sprite.entries)
        if (e.ticket && !e.urgent && e.bucket == b) {
            e.urgent = true;
            rasterizer_->Promote(e.ticket);
        }
}

void SpriteCache::Prepare(SpriteId id, Vec2 size, bool neededNow) {
    if (!interactive_ || size.x == 0 || size.y == 0) return;
    Sprite* sprite = Load(id);
    if (!sprite || sprite->state != Sprite::State::Svg) return;
    const Bucket b = BucketOf(size);
    // The whole pixels a draw at this size covers, as DrawSprite works them out.
    const int width = static_cast<int>(static_cast<float>(std::fabs(size.x)));
    const int height = static_cast<int>(static_cast<float>(std::fabs(size.y)));
    const bool copy = software_ && width > 0 && height > 0;
    if (!Raster(*sprite, b) && !(copy && Copy(*sprite, b, width, height)))
        Request(*sprite, id.index(), b, !copy, copy ? width : 0, copy ? height : 0, neededNow);
    if (!neededNow) return;
    for (Entry& e : sprite->entries)
        if (e.ticket && e.bucket == b) e.neededFrame = frame_;
}

SpriteCache::Pick SpriteCache::Find(SpriteId id, Vec2 size, bool plain, int drawnWidth, int drawnHeight,
                                    bool onScreen) {
    Sprite* sprite = Load(id);
    if (!sprite) return {};
    if (sprite->state == Sprite::State::Image)
        return {sprite->texture, &sprite->mod, &sprite->scaleMode, &sprite->blendMode};
    if (sprite->state != Sprite::State::Svg) return {};
    const Bucket b = BucketOf(size);
    const int index = id.index();
    const bool copies = software_ && plain && drawnWidth > 0 && drawnHeight > 0;
    std::uint64_t held = 0;
    if (interactive_) {
        held = NoteDrawn(*sprite, b);
        for (Entry& e : sprite->entries)
            if (e.ticket && e.neededFrame == frame_ && e.bucket == b) {
                WaitWithin(*sprite, e.ticket, kFirstFrameWaitMs);
                break;
            }
    }
    if (copies)
        if (Entry* copy = Copy(*sprite, b, drawnWidth, drawnHeight); copy && copy->texture) {
            if (interactive_) NoteStandIn(*sprite, id, false);
            return Use(*copy, plain, false);
        }
    Entry* raster = Raster(*sprite, b);

    if (!interactive_) {
        if (!raster) {
            Request(*sprite, index, b, true, 0, 0, false);
            raster = Raster(*sprite, b);
        }
        if (!raster || !raster->texture) return {};
        if (!copies || raster->uniform || (drawnWidth == raster->width && drawnHeight == raster->height))
            return Use(*raster, plain, false);
        // Drawn at this size the frame before too: a copy at it saves scaling again.
        if (Entry* copy = CopyNow(*sprite, *raster, drawnWidth, drawnHeight)) return Use(*copy, plain, false);
        return Use(*Raster(*sprite, b), plain, false);
    }

    if (raster && raster->texture) {
        NoteStandIn(*sprite, id, false);
        if (!copies || raster->uniform || (drawnWidth == raster->width && drawnHeight == raster->height))
            return Use(*raster, plain, false);
        // Scaled: a copy at this size is made in the background once the size holds; meanwhile a small sprite is
        // scaled exactly, a big one roughly.
        if (held >= kHoldFrames && !Copy(*sprite, b, drawnWidth, drawnHeight))
            Request(*sprite, index, b, false, drawnWidth, drawnHeight, false);
        raster = Raster(*sprite, b);
        return Use(*raster, plain, static_cast<long>(drawnWidth) * drawnHeight > kDirectPixels);
    }
    if (raster && raster->failed) return {};
    // On the screen without its raster: the one asked for comes first, before any made ahead. A sprite with another
    // texture to stand in waits for its size to hold (a scaling animation passes through many), one with none not.
    // One far from this size (a small one made at once, or another size's) is asked again every kHoldFrames frames
    // even while the size changes, so a sprite that never stops scaling does not stay blurred.
    const bool asked = raster || (copies && Copy(*sprite, b, drawnWidth, drawnHeight));
    const Entry* stand = Nearest(*sprite, b);
    const bool far = !stand || !Close(*stand, b);
    NoteStandIn(*sprite, id, far && onScreen);
    if (asked) {
        Hurry(*sprite, b);
    } else if (!stand || held >= kHoldFrames ||
               (far && (!sprite->askedFrame || frame_ >= sprite->askedFrame + kHoldFrames))) {
        sprite->askedFrame = frame_;
        Request(*sprite, index, b, true, copies ? drawnWidth : 0, copies ? drawnHeight : 0, true);
    }
    // Looked up after the request, which may have moved the entries.
    Entry* near = Nearest(*sprite, b);
    // A raster of another size stands in scaled exactly when it is small, roughly (cheaply) when big.
    if (near)
        return Use(*near, plain,
                   near->kind == Entry::Kind::Quick || static_cast<long>(drawnWidth) * drawnHeight > kDirectPixels);
    return Use(MakeQuick(*sprite, b), plain, true);
}

void SpriteCache::NoteStandIn(Sprite& sprite, SpriteId id, bool standIn) {
    const auto now = std::chrono::steady_clock::now();
    if (sprite.standInFrame + 1 < frame_) sprite.standInFrame = 0;  // not drawn in a frame between
    if (!sprite.standInFrame) {
        if (!standIn) return;
        sprite.standInSince = now;
    }
    const double ms = std::chrono::duration<double, std::milli>(now - sprite.standInSince).count();
    if (ms > longestStandInMs_) {
        longestStandInMs_ = ms;
        longestStandIn_ = id.path();
    }
    if (standIn) {
        sprite.standInFrame = frame_;
        return;
    }
    sprite.standInFrame = 0;
    if (ms > kSlowStandInMs && rasterizer_) {
        std::size_t urgent = 0;
        const std::size_t queued = rasterizer_->Queued(&urgent);
        Log::Info("Sprite \"" + id.path() + "\" stood in for its raster " + std::to_string(static_cast<int>(ms)) +
                  " ms (rasters queued: " + std::to_string(queued) + ", " + std::to_string(urgent) + " on the screen)");
    }
}

SpriteCache::Pick SpriteCache::Use(Entry& e, bool plain, bool rough) {
    e.lastUsed = frame_;
    if (!e.texture) return {};
    Pick pick{e.texture, &e.mod, &e.scaleMode, &e.blendMode};
    pick.opaque = e.opaque;
    pick.rough = rough;
    if (e.uniform) {
        pick.tile = plain && software_;
        pick.fill = pick.tile && e.rgba[3] == 255;
        std::copy(std::begin(e.rgba), std::end(e.rgba), std::begin(pick.rgba));
    }
    return pick;
}

SpriteCache::Entry* SpriteCache::CopyNow(Sprite& sprite, Entry& raster, int width, int height) {
    // The second frame running at this size makes the copy; the first leaves a mark.
    const Bucket b = raster.bucket;
    Entry* copy = Copy(sprite, b, width, height);
    if (!copy) {
        Entry mark;
        mark.kind = Entry::Kind::Copy;
        mark.bucket = b;
        mark.width = width;
        mark.height = height;
        mark.lastUsed = frame_;
        sprite.entries.push_back(mark);
        return nullptr;
    }
    const bool again = copy->lastUsed + 1 == frame_;
    copy->lastUsed = frame_;
    if (!again) return nullptr;
    // The renderer scales the raster into the copy as it would onto the screen, with nothing blended, so the copy
    // holds the scaled pixels and drawing it unscaled blends them exactly as the scaled draw would.
    Uint32 format = 0;
    SDL_QueryTexture(raster.texture, &format, nullptr, nullptr, nullptr);
    SDL_Texture* texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture) return nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, texture);
    SDL_SetTextureBlendMode(raster.texture, SDL_BLENDMODE_NONE);
    SetMod(raster.texture, 0xFFFFFFFF);
    if (raster.scaleMode != SDL_ScaleModeLinear) {
        SDL_SetTextureScaleMode(raster.texture, SDL_ScaleModeLinear);
        raster.scaleMode = SDL_ScaleModeLinear;
    }
    const SDL_Rect whole{0, 0, width, height};
    SDL_RenderCopy(renderer_, raster.texture, nullptr, &whole);
    SDL_SetRenderTarget(renderer_, previous);
    SDL_SetTextureBlendMode(raster.texture, static_cast<SDL_BlendMode>(raster.blendMode));
    SetMod(raster.texture, raster.mod);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    copy->texture = texture;
    copy->mod = 0xFFFFFFFF;
    copy->scaleMode = SDL_ScaleModeLinear;
    copy->blendMode = SDL_BLENDMODE_BLEND;
    copy->opaque = raster.opaque;
    copy->bytes = BytesOf(width, height);
    bytes_ += copy->bytes;
    return copy;
}

void SpriteCache::TakeFinished() {
    std::vector<std::uint64_t> done;
    rasterizer_->Finished(done);
    finished_.insert(finished_.end(), done.begin(), done.end());
    // Rasters for the screen become textures first: behind a pile of rasters made ahead, with a few uploads a frame,
    // they would wait seconds.
    std::stable_partition(finished_.begin(), finished_.end(), [this](std::uint64_t ticket) { return Urgent(ticket); });
    const auto start = std::chrono::steady_clock::now();
    std::size_t taken = 0;
    for (; taken < finished_.size(); ++taken) {
        if (taken > 0 && std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >
                             kUploadBudgetMs)
            break;
        const std::uint64_t ticket = finished_[taken];
        SvgRasterizer::Raster r;
        if (!rasterizer_->Take(ticket, r)) continue;
        auto p = std::find_if(pending_.begin(), pending_.end(), [ticket](const auto& e) { return e.first == ticket; });
        if (p == pending_.end()) {
            SvgRasterizer::Free(r);
            continue;
        }
        Sprite& sprite = sprites_[static_cast<std::size_t>(p->second)];
        pending_.erase(p);
        Deliver(sprite, ticket, BucketOfTicket(sprite, ticket), std::move(r));
    }
    finished_.erase(finished_.begin(), finished_.begin() + static_cast<std::ptrdiff_t>(taken));
}

bool SpriteCache::Urgent(std::uint64_t ticket) const {
    const auto p =
        std::find_if(pending_.begin(), pending_.end(), [ticket](const auto& e) { return e.first == ticket; });
    if (p == pending_.end()) return false;
    const Sprite& sprite = sprites_[static_cast<std::size_t>(p->second)];
    return std::any_of(sprite.entries.begin(), sprite.entries.end(),
                       [ticket](const Entry& e) { return e.ticket == ticket && e.urgent; });
}

void SpriteCache::Trim() {
    // Stand-ins not drawn last frame, and sizes seen once and not again, go first.
    for (Sprite& sprite : sprites_) {
        std::erase_if(sprite.entries, [&](Entry& e) {
            const bool mark = e.kind == Entry::Kind::Copy && !e.texture && !e.ticket;
            const bool stale = e.lastUsed + 1 < frame_;
            if (!(mark && stale) && !(e.kind == Entry::Kind::Quick && stale)) return false;
            Destroy(e);
            return true;
        });
    }
    // Then the least recently drawn textures, while over budget; this frame's and the last stay.
    while (bytes_ > budget_) {
        Sprite* owner = nullptr;
        std::size_t at = 0;
        std::uint64_t oldest = frame_ > 1 ? frame_ - 1 : 0;
        for (Sprite& sprite : sprites_)
            for (std::size_t i = 0; i < sprite.entries.size(); ++i) {
                const Entry& e = sprite.entries[i];
                if (e.texture && !e.ticket && e.lastUsed < oldest) oldest = e.lastUsed, owner = &sprite, at = i;
            }
        if (!owner) break;
        Destroy(owner->entries[at]);
        owner->entries.erase(owner->entries.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

std::vector<Vec2> SpriteCache::RasterSizes(SpriteId id) const {
    std::vector<Vec2> out;
    if (!id.valid() || id.index() >= static_cast<int>(sprites_.size())) return out;
    for (const Entry& e : sprites_[static_cast<std::size_t>(id.index())].entries) {
        const bool made = e.kind == Entry::Kind::Raster || (e.kind == Entry::Kind::Copy && (e.texture || e.ticket));
        const Vec2 b{static_cast<double>(e.bucket.width), static_cast<double>(e.bucket.height)};
        if (made && std::find(out.begin(), out.end(), b) == out.end()) out.push_back(b);
    }
    return out;
}

}  // namespace qb
