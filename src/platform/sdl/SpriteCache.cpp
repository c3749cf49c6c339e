#include "sdl/SpriteCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string_view>
#include <thread>

#include "base/Log.h"
#include "sdl/SdlColor.h"

namespace qb {

namespace {

// Leaves one core to the drawing thread, within one to four workers: 3 cores give 2, 16 give 4.
// hardware_concurrency may return 0 when it cannot tell, which gives 1.
int WorkerThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 4u));
}

// Four bytes a pixel; the sides are widened first, so large sizes do not overflow int. 1080x1920
// comes to 8294400 bytes.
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
    // Nine digits at most, so from_chars cannot overflow and the rounded result still fits an int.
    // Signs, exponents, percentages and units other than px fail here, as do ".5" and "5.", and
    // the caller then measures the document by rasterising it.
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
        // The fraction's digit count sets its scale: "120.25px" gives 120 + 25 / 100, which rounds
        // up to 121.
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
            // The name must follow white space, so the tail of stroke-width is not taken for
            // width. Reading the character before it is in range, because the tag begins with
            // "<svg" and no match can start at 0.
            if (before != ' ' && before != '\t' && before != '\n' && before != '\r') continue;
            const std::size_t p = at + name.size();
            if (p + 1 >= tag.size() || tag[p] != '=' || (tag[p + 1] != '"' && tag[p + 1] != '\'')) continue;
            const std::size_t close = tag.find(tag[p + 1], p + 2);
            // The first properly quoted attribute of that name decides; if its value is not a
            // plain length, the search does not go on.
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

// The sprites keep their places and just go back to unloaded, so ids still point at the right slot
// and each file is read from the new root at its next use.
void SpriteCache::SetRoot(std::filesystem::path root) {
    root_ = std::move(root);
    for (Sprite& sprite : sprites_)
        Unload(sprite);
}

// The workers are started the first time this is turned on and kept when it is turned off again.
void SpriteCache::SetInteractive(bool on) {
    interactive_ = on;
    if (on && !rasterizer_) rasterizer_ = std::make_unique<SvgRasterizer>(WorkerThreads());
}

// A budget set here stays: SetOutputSize leaves it alone from then on.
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
    if (interactive_) TakeFinished(false);
    Trim();
}

// Null is returned for an invalid id alone; a sprite that could not be loaded comes back in the
// Missing state, so callers check the state as well. A Missing sprite is not tried again until
// SetRoot unloads it.
SpriteCache::Sprite* SpriteCache::Load(SpriteId id) {
    if (!id.valid()) return nullptr;
    // Growing the vector can move the sprites, so a Sprite pointer does not outlive a Load of a
    // newer id. That is why pending_ holds indexes and not pointers.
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
    SDL_Surface* surface = IMG_Load(file.string().c_str());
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

void SpriteCache::Destroy(SDL_Texture*& texture, std::size_t& bytes) {
    if (texture) SDL_DestroyTexture(texture);
    texture = nullptr;
    bytes_ -= std::min(bytes_, bytes);
    bytes = 0;
}

void SpriteCache::Unload(Sprite& sprite) {
    if (sprite.texture) SDL_DestroyTexture(sprite.texture);
    sprite.texture = nullptr;
    for (Raster& raster : sprite.rasters) {
        if (raster.ticket && rasterizer_) rasterizer_->Cancel(raster.ticket);
        Destroy(raster.texture, raster.bytes);
    }
    for (Copy& copy : sprite.copies)
        Destroy(copy.texture, copy.bytes);
    const int index = static_cast<int>(&sprite - sprites_.data());
    std::erase_if(pending_, [index](const auto& p) { return p.second == index; });
    sprite = Sprite{};
}

// Rounds each side up to a multiple of kBucket, so small changes of size share one raster;
// mirrored sizes count as their absolute value. If kBucket were 16, a side of 33 would give (33 +
// 15) / 16 * 16 = 48. The result lies between 1 and kMaxSide.
SpriteCache::Bucket SpriteCache::BucketOf(Vec2 size) const {
    const auto up = [](double pixels) {
        const int px = std::clamp(static_cast<int>(std::ceil(static_cast<float>(pixels))), 1, kMaxSide);
        return std::min((px + kBucket - 1) / kBucket * kBucket, kMaxSide);
    };
    return {up(std::fabs(size.x)), up(std::fabs(size.y))};
}

void SpriteCache::Ask(const Sprite& sprite, Bucket b, int& askWidth, int& askHeight) const {
    // Fix the axis that needs the larger scale so the raster covers the drawn size; the document keeps its aspect.
    askWidth = b.width;
    askHeight = 0;
    if (sprite.width > 0 && sprite.height > 0 &&
        static_cast<float>(b.height) / sprite.height > static_cast<float>(b.width) / sprite.width) {
        askWidth = 0;
        askHeight = b.height;
    }
}

SpriteCache::Raster* SpriteCache::Exact(Sprite& sprite, Bucket b) {
    for (Raster& raster : sprite.rasters)
        if (!raster.quick && raster.bucketWidth == b.width && raster.bucketHeight == b.height) return &raster;
    return nullptr;
}

SpriteCache::Raster* SpriteCache::Nearest(Sprite& sprite, Bucket b) {
    // The closest ready raster, a larger one before a smaller (less blur), a quick stand-in last.
    Raster* best = nullptr;
    double bestScore = std::numeric_limits<double>::max();
    for (Raster& raster : sprite.rasters) {
        if (!raster.texture) continue;
        const double dw = raster.bucketWidth - b.width, dh = raster.bucketHeight - b.height;
        double score = std::fabs(dw) + std::fabs(dh);
        if (dw < 0 || dh < 0) score += 1e6;
        if (raster.quick) score += 1e9;
        if (score < bestScore) best = &raster, bestScore = score;
    }
    return best;
}

SpriteCache::Raster& SpriteCache::Request(Sprite& sprite, int index, Bucket b, bool urgent) {
    Raster raster;
    raster.bucketWidth = b.width;
    raster.bucketHeight = b.height;
    int askWidth, askHeight;
    Ask(sprite, b, askWidth, askHeight);
    ++rasterised_;
    if (interactive_) {
        raster.ticket =
            rasterizer_->Submit(sprite.svg, askWidth, askHeight,
                                SvgRasterizer::Pixels(askWidth, askHeight, sprite.width, sprite.height), urgent);
        pending_.emplace_back(raster.ticket, index);
        sprite.rasters.push_back(std::move(raster));
        return sprite.rasters.back();
    }
    sprite.rasters.push_back(std::move(raster));
    Fill(sprite, sprite.rasters.back(), SvgRasterizer::Rasterise(*sprite.svg, askWidth, askHeight));
    return sprite.rasters.back();
}

// Adds the texture's size to bytes_, which Destroy takes off again through the entry's own count,
// so the value put in bytes has to be kept with the entry.
SDL_Texture* SpriteCache::Upload(SDL_Surface* surface, std::size_t& bytes) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    bytes = BytesOf(surface->w, surface->h);
    bytes_ += bytes;
    return texture;
}

void SpriteCache::Fill(Sprite& sprite, Raster& raster, SvgRasterizer::Raster r) {
    raster.ticket = 0;
    if (!r.surface) return;  // nothing to draw at this size; it is not tried again
    raster.width = r.width;
    raster.height = r.height;
    raster.uniform = r.uniform;
    std::copy(std::begin(r.rgba), std::end(r.rgba), std::begin(raster.rgba));
    raster.texture = Upload(r.surface, raster.bytes);
    raster.mod = 0xFFFFFFFF;
    raster.scaleMode = SDL_ScaleModeLinear;
    SDL_FreeSurface(r.surface);
    if (!raster.quick && raster.texture)
        for (Raster& other : sprite.rasters)
            if (other.quick) other.lastUsed = 0;  // Trim drops it
}

void SpriteCache::Complete(Sprite& sprite, Raster& raster) {
    // Within what a scene's first frame may wait; after that a stand-in shows until the raster comes.
    const std::uint64_t ticket = raster.ticket;
    const auto deadline = frameStart_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                            std::chrono::duration<double, std::milli>(kFirstFrameWaitMs));
    SvgRasterizer::Raster r;
    if (!rasterizer_->WaitUntil(ticket, deadline, r)) return;
    std::erase_if(pending_, [ticket](const auto& p) { return p.first == ticket; });
    std::erase(finished_, ticket);
    Fill(sprite, raster, std::move(r));
}

void SpriteCache::MakeQuick(Sprite& sprite, Bucket b) {
    // A few thousand pixels, made at once: enough to show something this frame.
    const double scale = std::min(1.0, std::sqrt(static_cast<double>(kQuickPixels) / (double(b.width) * b.height)));
    Bucket small{std::max(1, static_cast<int>(b.width * scale)), std::max(1, static_cast<int>(b.height * scale))};
    int askWidth, askHeight;
    Ask(sprite, small, askWidth, askHeight);
    Raster raster;
    raster.quick = true;
    raster.bucketWidth = small.width;
    raster.bucketHeight = small.height;
    sprite.rasters.push_back(std::move(raster));
    Fill(sprite, sprite.rasters.back(), SvgRasterizer::Rasterise(*sprite.svg, askWidth, askHeight));
}

// Keeps the buckets drawn this frame and those of the frame just before. The first draw of a frame
// moves one list to the other, but only if the sprite was drawn in the frame before: drawn in
// frames 10 and 11 it has a history, drawn next in 13 it starts afresh.
void SpriteCache::NoteDrawn(Sprite& sprite, Bucket b) {
    if (sprite.drawnFrame != frame_) {
        if (sprite.drawnFrame + 1 == frame_)
            sprite.drawnBefore.swap(sprite.drawnNow);
        else
            sprite.drawnBefore.clear();
        sprite.drawnNow.clear();
        sprite.drawnFrame = frame_;
    }
    if (std::find(sprite.drawnNow.begin(), sprite.drawnNow.end(), b) == sprite.drawnNow.end())
        sprite.drawnNow.push_back(b);
}

void SpriteCache::Prepare(SpriteId id, Vec2 size, bool neededNow) {
    if (!interactive_ || size.x == 0 || size.y == 0) return;
    Sprite* sprite = Load(id);
    if (!sprite || sprite->state != Sprite::State::Svg) return;
    const Bucket b = BucketOf(size);
    Raster* raster = Exact(*sprite, b);
    if (!raster) raster = &Request(*sprite, id.index(), b, neededNow);
    if (neededNow) raster->neededFrame = frame_;
}

SpriteCache::Pick SpriteCache::Find(SpriteId id, Vec2 size, bool plain, int drawnWidth, int drawnHeight) {
    Sprite* sprite = Load(id);
    if (!sprite) return {};
    if (sprite->state == Sprite::State::Image) return {sprite->texture, &sprite->mod, &sprite->scaleMode};
    if (sprite->state != Sprite::State::Svg) return {};
    const Bucket b = BucketOf(size);
    if (interactive_) NoteDrawn(*sprite, b);
    if (software_ && plain)
        if (Copy* copy = FindCopy(*sprite, b, drawnWidth, drawnHeight); copy && copy->texture) {
            copy->lastUsed = frame_;
            return PickOf(*copy);
        }
    Raster* exact = Exact(*sprite, b);
    if (!interactive_) {
        if (!exact) exact = &Request(*sprite, id.index(), b);
        return exact->texture ? Use(*sprite, *exact, plain, drawnWidth, drawnHeight) : Pick{};
    }

    if (exact && exact->ticket && exact->neededFrame == frame_) Complete(*sprite, *exact);
    if (exact && exact->texture) return Use(*sprite, *exact, plain, drawnWidth, drawnHeight);
    if (exact && !exact->ticket) return {};  // it could not be rasterised
    // Drawn last frame at another size: it is being scaled, so it waits for its size to hold.
    const bool changing =
        !sprite->drawnBefore.empty() &&
        std::find(sprite->drawnBefore.begin(), sprite->drawnBefore.end(), b) == sprite->drawnBefore.end();
    if (!exact && !changing) Request(*sprite, id.index(), b);
    if (Raster* near = Nearest(*sprite, b)) return Use(*sprite, *near, plain, drawnWidth, drawnHeight, true);
    MakeQuick(*sprite, b);
    return Use(*sprite, sprite->rasters.back(), plain, drawnWidth, drawnHeight, true);
}

SpriteCache::Pick SpriteCache::PickOf(Copy& copy) {
    Pick pick{copy.texture, &copy.mod, &copy.scaleMode};
    pick.drawnSize = true;
    return pick;
}

SpriteCache::Pick SpriteCache::Use(Sprite& sprite, Raster& raster, bool plain, int drawnWidth, int drawnHeight,
                                   bool standIn) {
    raster.lastUsed = frame_;
    if (!raster.texture) return {};
    Pick pick{raster.texture, &raster.mod, &raster.scaleMode};
    pick.rough = standIn;
    if (raster.uniform) {
        pick.tile = plain && software_;
        pick.fill = pick.tile && raster.rgba[3] == 255;
        std::copy(std::begin(raster.rgba), std::end(raster.rgba), std::begin(pick.rgba));
        return pick;
    }
    if (software_ && plain && !standIn && drawnWidth > 0 && drawnHeight > 0 &&
        (drawnWidth != raster.width || drawnHeight != raster.height))
        if (Copy* copy = Scaled(sprite, raster, drawnWidth, drawnHeight)) return PickOf(*copy);
    return pick;
}

SpriteCache::Copy* SpriteCache::FindCopy(Sprite& sprite, Bucket b, int width, int height) {
    for (Copy& copy : sprite.copies)
        if (copy.bucketWidth == b.width && copy.bucketHeight == b.height && copy.width == width &&
            copy.height == height)
            return &copy;
    return nullptr;
}

SpriteCache::Copy* SpriteCache::Scaled(Sprite& sprite, Raster& raster, int width, int height) {
    const Bucket b{raster.bucketWidth, raster.bucketHeight};
    Copy* found = FindCopy(sprite, b, width, height);
    if (!found) {
        sprite.copies.push_back({b.width, b.height, width, height, nullptr, frame_});
        return nullptr;
    }
    Copy& copy = *found;
    if (copy.texture) {
        copy.lastUsed = frame_;
        return &copy;
    }
    const bool again = copy.lastUsed + 1 == frame_;
    copy.lastUsed = frame_;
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
    SDL_SetTextureBlendMode(raster.texture, SDL_BLENDMODE_BLEND);
    SetMod(raster.texture, raster.mod);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    copy.texture = texture;
    copy.mod = 0xFFFFFFFF;
    copy.scaleMode = SDL_ScaleModeLinear;
    copy.bytes = BytesOf(width, height);
    bytes_ += copy.bytes;
    return &copy;
}

void SpriteCache::TakeFinished(bool all) {
    std::vector<std::uint64_t> done;
    rasterizer_->Finished(done);
    finished_.insert(finished_.end(), done.begin(), done.end());
    const auto start = std::chrono::steady_clock::now();
    std::size_t taken = 0;
    for (; taken < finished_.size(); ++taken) {
        if (!all && taken > 0 &&
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >
                kUploadBudgetMs)
            break;
        const std::uint64_t ticket = finished_[taken];
        auto p = std::find_if(pending_.begin(), pending_.end(), [ticket](const auto& e) { return e.first == ticket; });
        SvgRasterizer::Raster r;
        if (!rasterizer_->Take(ticket, r)) continue;
        Raster* raster = nullptr;
        Sprite* sprite = nullptr;
        if (p != pending_.end()) {
            sprite = &sprites_[static_cast<std::size_t>(p->second)];
            for (Raster& candidate : sprite->rasters)
                if (candidate.ticket == ticket) raster = &candidate;
            pending_.erase(p);
        }
        if (raster) {
            Fill(*sprite, *raster, std::move(r));
        } else if (r.surface) {
            SDL_FreeSurface(r.surface);
        }
    }
    finished_.erase(finished_.begin(), finished_.begin() + static_cast<std::ptrdiff_t>(taken));
}

void SpriteCache::Trim() {
    // Stand-ins whose sprite has its raster now, and sizes seen once and not again, go first.
    for (Sprite& sprite : sprites_) {
        std::erase_if(sprite.copies, [&](const Copy& c) { return !c.texture && c.lastUsed + 1 < frame_; });
        std::erase_if(sprite.rasters, [&](Raster& raster) {
            if (!raster.quick || raster.lastUsed + 1 >= frame_) return false;
            Destroy(raster.texture, raster.bytes);
            return true;
        });
    }
    // Then the least recently drawn textures, while over budget; this frame's and the last stay.
    while (bytes_ > budget_) {
        const std::uint64_t keep = frame_ > 1 ? frame_ - 1 : 0;
        Sprite* owner = nullptr;
        std::ptrdiff_t raster = -1, copy = -1;
        std::uint64_t oldest = keep;
        for (Sprite& sprite : sprites_) {
            for (std::size_t i = 0; i < sprite.copies.size(); ++i)
                if (sprite.copies[i].texture && sprite.copies[i].lastUsed < oldest)
                    oldest = sprite.copies[i].lastUsed, owner = &sprite, copy = static_cast<std::ptrdiff_t>(i),
                    raster = -1;
            for (std::size_t i = 0; i < sprite.rasters.size(); ++i)
                if (sprite.rasters[i].texture && !sprite.rasters[i].ticket && sprite.rasters[i].lastUsed < oldest)
                    oldest = sprite.rasters[i].lastUsed, owner = &sprite, raster = static_cast<std::ptrdiff_t>(i),
                    copy = -1;
        }
        if (!owner) break;
        if (copy >= 0) {
            Destroy(owner->copies[static_cast<std::size_t>(copy)].texture,
                    owner->copies[static_cast<std::size_t>(copy)].bytes);
            owner->copies.erase(owner->copies.begin() + copy);
        } else {
            Destroy(owner->rasters[static_cast<std::size_t>(raster)].texture,
                    owner->rasters[static_cast<std::size_t>(raster)].bytes);
            owner->rasters.erase(owner->rasters.begin() + raster);
        }
    }
}

std::vector<Vec2> SpriteCache::RasterSizes(SpriteId id) const {
    std::vector<Vec2> out;
    if (!id.valid() || id.index() >= static_cast<int>(sprites_.size())) return out;
    for (const Raster& raster : sprites_[static_cast<std::size_t>(id.index())].rasters)
        if (!raster.quick)
            out.push_back({static_cast<double>(raster.bucketWidth), static_cast<double>(raster.bucketHeight)});
    return out;
}

}  // namespace qb
