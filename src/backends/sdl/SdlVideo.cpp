#include "SdlVideo.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>

#include "SdlColor.h"
#include "base/Log.h"
#include "storage/DurableFile.h"

namespace qb {

namespace {

// Pixel rectangles from the engine's double-precision coordinates.
SDL_FRect FRect(double x, double y, double w, double h) {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace

std::string SdlVideo::GlDriverName(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return {};
    const std::string_view name = info.name;
    if (name != "opengl" && name != "opengles2" && name != "opengles") return {};
    // The renderer's context is current on this thread; GL_RENDERER names the driver.
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

bool SdlVideo::IsSoftwareGl(std::string_view driverName) {
    for (const std::string_view cpu : {"llvmpipe", "softpipe", "swrast", "SWR", "Software Rasterizer"})
        if (driverName.find(cpu) != std::string_view::npos) return true;
    return false;
}

std::unique_ptr<SdlVideo> SdlVideo::CreateForWindow(SDL_Window* window, bool vsync, WindowRenderer choice) {
    if (!window) return nullptr;
    SDL_Renderer* renderer = nullptr;
    if (choice != WindowRenderer::Software) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
        if (renderer && choice == WindowRenderer::Auto) {
            const std::string driver = GlDriverName(renderer);
            if (IsSoftwareGl(driver)) {
                Log::Info("Renderer: the GL driver (" + driver + ") draws in software; drawing with SDL's own");
                SDL_DestroyRenderer(renderer);
                renderer = nullptr;
            }
        }
    }
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        Log::Error(std::string("Cannot create a renderer: ") + SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<SdlVideo>(new SdlVideo(renderer, nullptr));
}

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
    : renderer_(renderer),
      surface_(surface),
      sprites_(std::make_unique<SpriteCache>(renderer)),
      text_(std::make_unique<SdlText>(renderer)) {
    SDL_GetRendererOutputSize(renderer_, &output_.w, &output_.h);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlVideo::~SdlVideo() {
    // Text and sprite textures go before the SDL renderer they were made with.
    text_.reset();
    sprites_.reset();
    SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SdlVideo::SetResourceRoot(std::filesystem::path root) {
    root_ = std::move(root);
    sprites_->SetRoot(root_);
    text_->SetResourceRoot(root_);
}

void SdlVideo::SetOutputRect(int x, int y, int width, int height) {
    output_ = {x, y, std::max(0, width), std::max(0, height)};
    fullOutput_ = false;
    ApplyViewport();
}

void SdlVideo::ApplyViewport() {
    const SDL_Rect viewport{output_.x, output_.y, output_.w, output_.h};
    SDL_RenderSetViewport(renderer_, &viewport);
    const SDL_Rect clip{0, 0, output_.w, output_.h};
    SDL_RenderSetClipRect(renderer_, &clip);
}

void SdlVideo::SetClip(const PixelRect* rect) {
    clipped_ = rect != nullptr;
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
    clip_ = {clip.x, clip.y, clip.w, clip.h};
}

void SdlVideo::Clear(Color color) {
    sprites_->SetOutputSize(output_.w, output_.h);
    sprites_->BeginFrame();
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

Vec2 SdlVideo::SpriteSize(SpriteId id) {
    return sprites_->NaturalSize(id);
}

void SdlVideo::PrepareSprite(SpriteId id, Vec2 size, bool neededNow) {
    sprites_->Prepare(id, size, neededNow);
}

void SdlVideo::DrawSprite(SpriteId id, Vec2 centre, Vec2 size, float rotationDegrees, Color tint) {
    if (size.x == 0 || size.y == 0 || tint.a <= 0) return;
    int flip = SDL_FLIP_NONE;
    Vec2 extent = size;
    if (extent.x < 0) {
        extent.x = -extent.x;
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if (extent.y < 0) {
        extent.y = -extent.y;
        flip |= SDL_FLIP_VERTICAL;
    }
    const SDL_FRect dst = FRect(centre.x - extent.x * 0.5, centre.y - extent.y * 0.5, extent.x, extent.y);
    const bool plain = rotationDegrees == 0 && flip == SDL_FLIP_NONE;
    // The whole pixels the renderer covers: it cuts the rectangle's floats down.
    // Whether any of it shows (a turned sprite within its half diagonal), for what the cache tells of blurred sprites.
    const float reach = plain ? 0 : std::hypot(dst.w, dst.h) * 0.5f;
    const bool onScreen = dst.x + dst.w + reach > 0 && dst.y + dst.h + reach > 0 &&
                          dst.x - reach < static_cast<float>(output_.w) &&
                          dst.y - reach < static_cast<float>(output_.h);
    const SpriteCache::Pick pick =
        sprites_->Find(id, size, plain, static_cast<int>(dst.w), static_cast<int>(dst.h), onScreen);
    if (!pick.texture) return;
    Modulate(pick, tint);
    // An opaque raster drawn whole and untinted covers what lies below: copied, not blended.
    const int blend = pick.opaque && plain && tint.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (*pick.blendMode != blend) {
        SDL_SetTextureBlendMode(pick.texture, static_cast<SDL_BlendMode>(blend));
        *pick.blendMode = blend;
    }
    if (pick.tile) return Tile(pick, dst);
    // Nearest sampling at the texture's own size on whole pixels picks the texels linear sampling would (the
    // software renderer does not sample those at all); a stand-in scaled in software is sampled nearest too, for
    // speed, in the few frames it shows.
    int mode = SDL_ScaleModeLinear;
    if (software_) {
        if (pick.rough) mode = SDL_ScaleModeNearest;
    } else {
        int w = 0, h = 0;
        SDL_QueryTexture(pick.texture, nullptr, nullptr, &w, &h);
        if (plain && dst.w == static_cast<float>(w) && dst.h == static_cast<float>(h) && dst.x == std::floor(dst.x) &&
            dst.y == std::floor(dst.y))
            mode = SDL_ScaleModeNearest;
    }
    if (*pick.scaleMode != mode) {
        SDL_RenderFlush(renderer_);  // draws already queued keep the mode they were made with
        SDL_SetTextureScaleMode(pick.texture, static_cast<SDL_ScaleMode>(mode));
        *pick.scaleMode = mode;
    }
    if (plain && pick.rough && software_) {
        // A stand-in drawn only where it shows: the software renderer would scale all of it, off the output too.
        int w = 0, h = 0;
        SDL_QueryTexture(pick.texture, nullptr, nullptr, &w, &h);
        const float left = std::max(dst.x, 0.0f), top = std::max(dst.y, 0.0f);
        const float right = std::min(dst.x + dst.w, static_cast<float>(output_.w));
        const float bottom = std::min(dst.y + dst.h, static_cast<float>(output_.h));
        if (right <= left || bottom <= top || w <= 0 || h <= 0) return;
        const float kx = static_cast<float>(w) / dst.w, ky = static_cast<float>(h) / dst.h;
        const int x0 = std::clamp(static_cast<int>(std::floor((left - dst.x) * kx)), 0, w - 1);
        const int y0 = std::clamp(static_cast<int>(std::floor((top - dst.y) * ky)), 0, h - 1);
        const int x1 = std::clamp(static_cast<int>(std::ceil((right - dst.x) * kx)), x0 + 1, w);
        const int y1 = std::clamp(static_cast<int>(std::ceil((bottom - dst.y) * ky)), y0 + 1, h);
        const SDL_Rect from{x0, y0, x1 - x0, y1 - y0};
        const SDL_FRect to{left, top, right - left, bottom - top};
        SDL_RenderCopyF(renderer_, pick.texture, &from, &to);
    } else if (plain) {
        SDL_RenderCopyF(renderer_, pick.texture, nullptr, &dst);
    } else {
        // SDL turns clockwise on a y-down target.
        SDL_RenderCopyExF(renderer_, pick.texture, nullptr, &dst, -rotationDegrees, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
    }
}

void SdlVideo::Modulate(const SpriteCache::Pick& pick, Color tint) {
    const std::uint32_t wanted = Pack(tint);
    if (wanted == *pick.mod) return;
    SetMod(pick.texture, wanted);
    *pick.mod = wanted;
}

void SdlVideo::Tile(const SpriteCache::Pick& pick, const SDL_FRect& dst) {
    // A uniform raster covers the whole pixels the scaled raster would, within the output, and blends each of them
    // exactly as the scaled raster does: as its tile repeated, or, opaque, as a blended fill of its colour
    // modulated the way the blitter modulates it (which gives the same bytes).
    const int x0 = static_cast<int>(dst.x), y0 = static_cast<int>(dst.y);
    int left = std::max(x0, 0), top = std::max(y0, 0);
    int right = std::min(x0 + static_cast<int>(dst.w), output_.w);
    int bottom = std::min(y0 + static_cast<int>(dst.h), output_.h);
    if (clipped_) {
        left = std::max(left, clip_.x);
        top = std::max(top, clip_.y);
        right = std::min(right, clip_.x + clip_.w);
        bottom = std::min(bottom, clip_.y + clip_.h);
    }
    if (right <= left || bottom <= top) return;
    if (pick.fill) {
        const std::uint32_t mod = *pick.mod;
        const auto scale = [](std::uint8_t value, std::uint32_t by) { return static_cast<Uint8>(value * by / 255); };
        const Uint8 r = scale(pick.rgba[0], mod >> 24), g = scale(pick.rgba[1], (mod >> 16) & 0xFF);
        const Uint8 b = scale(pick.rgba[2], (mod >> 8) & 0xFF), a = scale(pick.rgba[3], mod & 0xFF);
        const SDL_Rect rect{left, top, right - left, bottom - top};
        // Headless, the target is ours to fill by table; the renderer draws straight into it, so it is flushed.
        if (surface_ && !SDL_GetRenderTarget(renderer_)) {
            SDL_RenderFlush(renderer_);
            if (fills_.Fill(surface_, rect, r, g, b, a)) return;
        }
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, r, g, b, a);
        SDL_RenderFillRect(renderer_, &rect);
        return;
    }
    int tileWidth = 0, tileHeight = 0;
    SDL_QueryTexture(pick.texture, nullptr, nullptr, &tileWidth, &tileHeight);
    if (tileWidth <= 0 || tileHeight <= 0) return;
    for (int y = top; y < bottom; y += tileHeight) {
        for (int x = left; x < right; x += tileWidth) {
            const SDL_Rect to{x, y, std::min(tileWidth, right - x), std::min(tileHeight, bottom - y)};
            const SDL_Rect from{0, 0, to.w, to.h};
            SDL_RenderCopy(renderer_, pick.texture, &from, &to);
        }
    }
}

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
        vertices[i].position = {static_cast<float>(centre.x + p.x * c + p.y * s),
                                static_cast<float>(centre.y - p.x * s + p.y * c)};
        vertices[i].color = vertexColor;
    }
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
    text_->NextFrame();
}

std::vector<std::uint32_t> SdlVideo::ReadPixels() {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(output_.w) * output_.h);
    if (pixels.empty()) return pixels;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA8888, pixels.data(), output_.w * 4) != 0) {
        Log::Error(std::string("Cannot read the rendered frame: ") + SDL_GetError());
        pixels.clear();
    }
    return pixels;
}

namespace {

// An SDL stream that appends what is written to a string.
Sint64 StringSize(SDL_RWops* rw) {
    return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
}
Sint64 StringSeek(SDL_RWops* rw, Sint64, int) {
    return StringSize(rw);  // only ever written from start to end
}
size_t StringRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}
size_t StringWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    static_cast<std::string*>(rw->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
    return count;
}
int StringClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

bool EncodePng(SDL_Surface* surface, std::string& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return false;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = StringSize;
    rw->seek = StringSeek;
    rw->read = StringRead;
    rw->write = StringWrite;
    rw->close = StringClose;
    rw->hidden.unknown.data1 = &out;
    return IMG_SavePNG_RW(surface, rw, 1) == 0;
}

}  // namespace

bool SdlVideo::SavePng(const std::filesystem::path& file) {
    std::vector<std::uint32_t> pixels = ReadPixels();
    if (pixels.empty()) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), output_.w, output_.h, 32, output_.w * 4,
                                                              SDL_PIXELFORMAT_RGBA8888);
    // Encoded in memory, then written whole or not at all: the image library does not notice a write that fails,
    // and a failed one must leave an earlier screenshot of that name as it was.
    std::string png, error;
    const bool encoded = surface && EncodePng(surface, png);
    const bool saved = encoded && DurableFile::Replace(file, png, error);
    if (!saved)
        Log::Error("Screenshot: " +
                   (encoded ? error : "cannot write " + file.string() + ": " + std::string(IMG_GetError())));
    if (surface) SDL_FreeSurface(surface);
    return saved;
}

}  // namespace qb
