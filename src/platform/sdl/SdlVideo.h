#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Math.h"
#include "render/Video.h"
#include "sdl/SdlText.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace qb {

// Video over SDL_Renderer, into a window or, headless, into a memory surface through SDL's software renderer.
// Coordinates are pixels of the output rectangle (the letterboxed canvas), y down. Sprites are resource-relative
// paths: PNGs load once, SVGs are rasterised at the size they are drawn (rounded up to kSvgBucket pixels); the
// cache is indexed by sprite id. Text is handed to the SdlText it owns.
class SdlVideo : public Video {
public:
    static std::unique_ptr<SdlVideo> CreateForWindow(SDL_Window* window, bool vsync);
    static std::unique_ptr<SdlVideo> CreateHeadless(int width, int height);
    ~SdlVideo() override;
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;

    // Sprites and fonts load again from the new root; handles stay valid.
    void SetResourceRoot(std::filesystem::path root);
    const std::filesystem::path& resourceRoot() const { return root_; }

    // The part of the target that drawing fills, in target pixels (the window's letterbox); the rest shows black
    // bars. Defaults to the whole target, following its size.
    void SetOutputRect(int x, int y, int width, int height);
    int Width() const override { return output_.w; }
    int Height() const override { return output_.h; }

    void Clear(Color color) override;
    // A sprite that cannot be loaded logs one warning and draws nothing.
    Vec2 SpriteSize(SpriteId sprite) override;
    void DrawSprite(SpriteId sprite, Vec2 centre, Vec2 size, float rotationDegrees, Color tint) override;
    void DrawSprite(const std::string& sprite, Vec2 centre, Vec2 size, float rotationDegrees, Color tint) {
        DrawSprite(SpriteId::Of(sprite), centre, size, rotationDegrees, tint);
    }
    void DrawRect(Vec2 centre, Vec2 size, float rotationDegrees, Color color) override;
    // Text that does not fit overflows the box.
    void DrawText(const std::string& richText, Vec2 boxCentre, Vec2 boxSize, float fontSizePx, Color color,
                  TextAlign align, bool wrap, bool bold = false) override;
    Vec2 MeasureText(const std::string& richText, float fontSizePx, float wrapWidth = 0, bool bold = false) override;
    void SetClip(const PixelRect* rect) override;
    // False when DejaVu Sans could not be found (the error is logged once); text then draws nothing.
    bool hasFonts();

    void Present() override;
    // Read before Present() for a window.
    std::vector<std::uint32_t> ReadPixels() override;
    bool SavePng(const std::filesystem::path& file) override;

    // For benchmarks that compare with drawing through SDL directly.
    SDL_Renderer* sdl() const { return renderer_; }

    static constexpr int kSvgBucket = 8;
    static constexpr int kMaxSvgRasters = 256;
    static constexpr int kMaxSvgSide = 4096;
    // An SVG declaring a larger side is refused with a warning, before it reaches the rasteriser.
    static constexpr int kMaxSvgDeclaredSide = 8192;
    static constexpr std::size_t kMaxTextLayouts = SdlText::kMaxTextLayouts;
    static constexpr std::size_t kMaxFonts = SdlText::kMaxFonts;

private:
    struct SvgRaster {
        int width = 0, height = 0;  // the bucket it was made for
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUsed = 0;
        std::uint32_t mod = 0xFFFFFFFF;  // colour and alpha modulation last set on texture
    };
    struct Sprite {
        enum class State { Unloaded, Raster, Svg, Missing };
        State state = State::Unloaded;
        SDL_Texture* texture = nullptr;  // raster images
        int width = 0, height = 0;
        std::vector<unsigned char> svg;  // the document, kept for rasterising at new sizes
        std::vector<SvgRaster> rasters;
        int lastRaster = -1;
        std::uint32_t mod = 0xFFFFFFFF;  // colour and alpha modulation last set on texture
    };

    SdlVideo(SDL_Renderer* renderer, SDL_Surface* surface);
    Sprite* Find(SpriteId id);
    void ApplyViewport();
    void Load(Sprite& sprite, const std::string& path);
    void Unload(Sprite& sprite);
    SvgRaster* Rasterise(Sprite& sprite, Vec2 size);
    void TrimSvgRasters();
    void Copy(SDL_Texture* texture, std::uint32_t& mod, Vec2 centre, Vec2 size, float rotationDegrees, Color tint);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // the headless target
    struct Rect {
        int x = 0, y = 0, w = 0, h = 0;
    } output_;
    bool fullOutput_ = true;
    std::filesystem::path root_;
    std::uint64_t frame_ = 1;

    std::vector<Sprite> sprites_;  // by sprite id
    int svgRasterCount_ = 0;

    std::unique_ptr<SdlText> text_;
};

}  // namespace qb
