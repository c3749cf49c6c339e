#include "sdl/SdlVideo.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "base/Log.h"
#include "render/SvgSize.h"
#include "sdl/SdlColor.h"

namespace qb {

namespace {

// Pixel rectangles from the engine's double-precision coordinates.
SDL_FRect FRect(double x, double y, double w, double h) {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)};
}

int BucketUp(float pixels) {
    const int px = std::clamp(static_cast<int>(std::ceil(pixels)), 1, SdlVideo::kMaxSvgSide);
    return std::min((px + SdlVideo::kSvgBucket - 1) / SdlVideo::kSvgBucket * SdlVideo::kSvgBucket,
                    SdlVideo::kMaxSvgSide);
}

}  // namespace

// Falls back to SDL's software renderer when no accelerated one can be made; vsync is asked for
// with the accelerated one alone. The window stays the caller's: the destructor destroys the
// renderer, not the window, so the window has to outlive this object. Null comes back for a null
// window or when both attempts fail.
std::unique_ptr<SdlVideo> SdlVideo::CreateForWindow(SDL_Window* window, bool vsync) {
    if (!window) return nullptr;
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        Log::Error(std::string("Cannot create a renderer: ") + SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<SdlVideo>(new SdlVideo(renderer, nullptr));
}

// The software renderer draws straight into the surface made here, so both are handed to the
// object and live as long as it does. On failure the error text is read before the surface is
// freed.
std::unique_ptr<SdlVideo> SdlVideo::CreateHeadless(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error("Cannot render headless at " + std::to_string(width) + "x" + std::to_string(height));
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        Log::Error(std::string("Cannot create the headless renderer: ") + SDL_GetError());
        if (surface) SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<SdlVideo>(new SdlVideo(renderer, surface));
}

SdlVideo::SdlVideo(SDL_Renderer* renderer, SDL_Surface* surface)
    : renderer_(renderer), surface_(surface), text_(std::make_unique<SdlText>(renderer)) {
    SDL_GetRendererOutputSize(renderer_, &output_.w, &output_.h);
}

SdlVideo::~SdlVideo() {
    // Text textures and fonts go before the SDL renderer they were made with.
    text_.reset();
    for (Sprite& sprite : sprites_)
        Unload(sprite);
    SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SdlVideo::SetResourceRoot(std::filesystem::path root) {
    root_ = std::move(root);
    for (Sprite& sprite : sprites_)
        Unload(sprite);
    text_->SetResourceRoot(root_);
}

// Negative sizes become zero. From here on the output no longer follows the target's size: Clear
// stops reading it back from SDL and puts this rectangle in force again each frame.
void SdlVideo::SetOutputRect(int x, int y, int width, int height) {
    output_ = {x, y, std::max(0, width), std::max(0, height)};
    fullOutput_ = false;
    ApplyViewport();
}

// SDL takes clip rectangles relative to the viewport, so the clip starts at 0,0 although the
// viewport sits at the output's offset. The viewport has to be set along with it, or the clip
// would be measured from another corner.
void SdlVideo::ApplyViewport() {
    const SDL_Rect viewport{output_.x, output_.y, output_.w, output_.h};
    SDL_RenderSetViewport(renderer_, &viewport);
    const SDL_Rect clip{0, 0, output_.w, output_.h};
    SDL_RenderSetClipRect(renderer_, &clip);
}

void SdlVideo::SetClip(const PixelRect* rect) {
    if (!rect) {
        if (fullOutput_)
            SDL_RenderSetClipRect(renderer_, nullptr);
        else
            ApplyViewport();
        return;
    }
    // Never wider than the output, whose own clip keeps drawing off the letterbox bars.
    const SDL_Rect wanted{rect->x, rect->y, std::max(0, rect->w), std::max(0, rect->h)};
    const SDL_Rect output{0, 0, output_.w, output_.h};
    SDL_Rect clip{0, 0, 0, 0};
    SDL_IntersectRect(&wanted, &output, &clip);
    SDL_RenderSetClipRect(renderer_, &clip);
}

void SdlVideo::Clear(Color color) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    // SDL puts the viewport back to the whole window when the window resizes.
    if (!fullOutput_) ApplyViewport();
    if (fullOutput_) {
        SDL_GetRendererOutputSize(renderer_, &output_.w, &output_.h);
        SDL_SetRenderDrawColor(renderer_, ToByte(color.r), ToByte(color.g), ToByte(color.b), 255);
        SDL_RenderClear(renderer_);
        return;
    }
    // Clearing ignores the viewport, which paints the bars; the canvas is filled on top.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawColor(renderer_, ToByte(color.r), ToByte(color.g), ToByte(color.b), 255);
    SDL_RenderFillRect(renderer_, nullptr);
}

SdlVideo::Sprite* SdlVideo::Find(SpriteId id) {
    if (!id.valid()) return nullptr;
    if (id.index() >= static_cast<int>(sprites_.size())) sprites_.resize(static_cast<std::size_t>(SpriteId::count()));
    Sprite& sprite = sprites_[static_cast<std::size_t>(id.index())];
    if (sprite.state == Sprite::State::Unloaded) Load(sprite, id.path());
    return &sprite;
}

Vec2 SdlVideo::SpriteSize(SpriteId id) {
    const Sprite* sprite = Find(id);
    return sprite ? Vec2{static_cast<float>(sprite->width), static_cast<float>(sprite->height)} : Vec2{};
}

void SdlVideo::DrawSprite(SpriteId id, Vec2 centre, Vec2 size, float rotationDegrees, Color tint) {
    if (size.x == 0 || size.y == 0 || tint.a <= 0) return;
    Sprite* sprite = Find(id);
    if (!sprite) return;
    if (sprite->state == Sprite::State::Raster) {
        Copy(sprite->texture, sprite->mod, centre, size, rotationDegrees, tint);
    } else if (sprite->state == Sprite::State::Svg) {
        if (SvgRaster* raster = Rasterise(*sprite, size)) {
            Copy(raster->texture, raster->mod, centre, size, rotationDegrees, tint);
        }
    }
}

void SdlVideo::Copy(SDL_Texture* texture, std::uint32_t& mod, Vec2 centre, Vec2 size, float rotationDegrees,
                    Color tint) {
    const std::uint32_t wanted = Pack(tint);
    if (wanted != mod) {
        SetMod(texture, wanted);
        mod = wanted;
    }
    int flip = SDL_FLIP_NONE;
    if (size.x < 0) {
        size.x = -size.x;
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if (size.y < 0) {
        size.y = -size.y;
        flip |= SDL_FLIP_VERTICAL;
    }
    const SDL_FRect dst = FRect(centre.x - size.x * 0.5, centre.y - size.y * 0.5, size.x, size.y);
    if (rotationDegrees == 0 && flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
    } else {
        // SDL turns clockwise on a y-down target.
        SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, -rotationDegrees, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
    }
}

void SdlVideo::Load(Sprite& sprite, const std::string& path) {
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
        sprite.svg.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // SDL_image leaks a little on input that is no SVG at all, so that is turned away here.
        if (std::string_view(reinterpret_cast<const char*>(sprite.svg.data()), sprite.svg.size()).find("<svg") ==
            std::string_view::npos) {
            sprite.svg.clear();
            return missing("not an SVG document");
        }
        // The document is rasterised once at its own size below, which the image library cannot do for huge ones.
        const Vec2 declared =
            SvgSize::Declared(std::string_view(reinterpret_cast<const char*>(sprite.svg.data()), sprite.svg.size()));
        if (!(declared.x <= kMaxSvgDeclaredSide && declared.y <= kMaxSvgDeclaredSide)) {
            sprite.svg.clear();
            char size[64];
            std::snprintf(size, sizeof size, "%g x %g", declared.x, declared.y);
            return missing(std::string("it declares ") + size + " px, more than " +
                           std::to_string(kMaxSvgDeclaredSide) + " px a side");
        }
        SDL_RWops* rw = SDL_RWFromConstMem(sprite.svg.data(), static_cast<int>(sprite.svg.size()));
        SDL_Surface* natural = rw ? IMG_LoadSVG_RW(rw) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (!natural) {
            sprite.svg.clear();
            return missing(std::string("not a readable SVG (") + IMG_GetError() + ")");
        }
        sprite.width = natural->w;
        sprite.height = natural->h;
        SDL_FreeSurface(natural);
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
    sprite.state = Sprite::State::Raster;
}

void SdlVideo::Unload(Sprite& sprite) {
    if (sprite.texture) SDL_DestroyTexture(sprite.texture);
    sprite.texture = nullptr;
    for (SvgRaster& raster : sprite.rasters)
        SDL_DestroyTexture(raster.texture);
    svgRasterCount_ -= static_cast<int>(sprite.rasters.size());
    sprite.rasters.clear();
    sprite.lastRaster = -1;
    sprite.svg.clear();
    sprite.width = sprite.height = 0;
    sprite.state = Sprite::State::Unloaded;
}

SdlVideo::SvgRaster* SdlVideo::Rasterise(Sprite& sprite, Vec2 size) {
    const int width = BucketUp(std::fabs(size.x));
    const int height = BucketUp(std::fabs(size.y));
    if (sprite.lastRaster >= 0) {
        SvgRaster& last = sprite.rasters[sprite.lastRaster];
        if (last.width == width && last.height == height) {
            last.lastUsed = frame_;
            return &last;
        }
    }
    for (std::size_t i = 0; i < sprite.rasters.size(); ++i) {
        SvgRaster& raster = sprite.rasters[i];
        if (raster.width == width && raster.height == height) {
            raster.lastUsed = frame_;
            sprite.lastRaster = static_cast<int>(i);
            return &raster;
        }
    }
    if (svgRasterCount_ >= kMaxSvgRasters) TrimSvgRasters();
    // Fix the axis that needs the larger scale so the raster covers the drawn size; the document keeps its aspect.
    int askWidth = width, askHeight = 0;
    if (sprite.width > 0 && sprite.height > 0 &&
        static_cast<float>(height) / sprite.height > static_cast<float>(width) / sprite.width) {
        askWidth = 0;
        askHeight = height;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(sprite.svg.data(), static_cast<int>(sprite.svg.size()));
    SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, askWidth, askHeight) : nullptr;
    if (rw) SDL_RWclose(rw);
    SDL_Texture* texture = surface ? SDL_CreateTextureFromSurface(renderer_, surface) : nullptr;
    if (surface) SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    sprite.rasters.push_back({width, height, texture, frame_, 0xFFFFFFFF});
    ++svgRasterCount_;
    sprite.lastRaster = static_cast<int>(sprite.rasters.size()) - 1;
    return &sprite.rasters.back();
}

void SdlVideo::TrimSvgRasters() {
    std::vector<std::uint64_t> ages;
    for (const Sprite& sprite : sprites_) {
        for (const SvgRaster& raster : sprite.rasters)
            ages.push_back(raster.lastUsed);
    }
    if (ages.empty()) return;
    const auto middle = ages.begin() + static_cast<std::ptrdiff_t>(ages.size() / 2);
    std::nth_element(ages.begin(), middle, ages.end());
    const std::uint64_t cutoff = *middle;
    for (Sprite& sprite : sprites_) {
        std::erase_if(sprite.rasters, [&](const SvgRaster& raster) {
            if (raster.lastUsed > cutoff) return false;
            SDL_DestroyTexture(raster.texture);
            --svgRasterCount_;
            return true;
        });
        sprite.lastRaster = -1;
    }
}

// The sign of the size does not matter here. An unrotated rectangle is a plain fill; a rotated one
// is built from two triangles, since SDL's fills are axis-aligned.
void SdlVideo::DrawRect(Vec2 centre, Vec2 size, float rotationDegrees, Color color) {
    if (color.a <= 0) return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const Vec2 half{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
    if (rotationDegrees == 0) {
        SDL_SetRenderDrawColor(renderer_, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
        const SDL_FRect rect = FRect(centre.x - half.x, centre.y - half.y, half.x * 2, half.y * 2);
        SDL_RenderFillRectF(renderer_, &rect);
        return;
    }
    // Counter-clockwise on screen is clockwise in y-down maths.
    const float radians = rotationDegrees * 3.14159265358979f / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    const SDL_Color vertexColor{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    const std::array<Vec2, 4> corners{Vec2{-half.x, -half.y}, Vec2{half.x, -half.y}, Vec2{half.x, half.y},
                                      Vec2{-half.x, half.y}};
    std::array<SDL_Vertex, 4> vertices{};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Vec2 p = corners[i];
        // At 90 degrees c is 0 and s is 1, so the top left corner (-50, -10) of a 100x20 rectangle
        // lands at (-10, 50) from the centre, which is the bottom left: a quarter turn
        // counter-clockwise.
        vertices[i].position = {static_cast<float>(centre.x + p.x * c + p.y * s),
                                static_cast<float>(centre.y - p.x * s + p.y * c)};
        vertices[i].color = vertexColor;
    }
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    static constexpr int kIndices[] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, vertices.data(), 4, kIndices, 6);
}

void SdlVideo::DrawText(const std::string& richText, Vec2 boxCentre, Vec2 boxSize, float fontSizePx, Color color,
                        TextAlign align, bool wrap, bool bold) {
    text_->DrawText(richText, boxCentre, boxSize, fontSizePx, color, align, wrap, bold);
}

Vec2 SdlVideo::MeasureText(const std::string& richText, float fontSizePx, float wrapWidth, bool bold) {
    return text_->MeasureText(richText, fontSizePx, wrapWidth, bold);
}

bool SdlVideo::hasFonts() {
    return text_->hasFonts();
}

void SdlVideo::Present() {
    SDL_RenderPresent(renderer_);
    ++frame_;
    text_->NextFrame();
}

// Returns one packed value per output pixel, row by row with no padding, red in the top byte. An
// empty vector means a zero-sized output or a failed read, the second being logged. The width is
// widened before multiplying, so the count is not worked out in int.
std::vector<std::uint32_t> SdlVideo::ReadPixels() {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(output_.w) * output_.h);
    if (pixels.empty()) return pixels;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA8888, pixels.data(), output_.w * 4) != 0) {
        Log::Error(std::string("Cannot read the rendered frame: ") + SDL_GetError());
        pixels.clear();
    }
    return pixels;
}

bool SdlVideo::SavePng(const std::filesystem::path& file) {
    std::vector<std::uint32_t> pixels = ReadPixels();
    if (pixels.empty()) return false;
    // The surface borrows the vector's memory instead of copying it, so pixels has to stay alive
    // and unresized until the surface is freed.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), output_.w, output_.h, 32, output_.w * 4,
                                                              SDL_PIXELFORMAT_RGBA8888);
    const bool saved = surface && IMG_SavePNG(surface, file.string().c_str()) == 0;
    if (!saved) Log::Error("Cannot write screenshot " + file.string() + ": " + IMG_GetError());
    if (surface) SDL_FreeSurface(surface);
    return saved;
}

}  // namespace qb
