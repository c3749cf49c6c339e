#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "BlendFill.h"
#include "SdlText.h"
#include "SpriteCache.h"
#include "base/Math.h"
#include "render/Video.h"

struct SDL_FRect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace qb {

// Video over SDL_Renderer, into a window or, headless, into a memory surface through SDL's software renderer.
// Coordinates are pixels of the output rectangle (the letterboxed canvas), y down. Sprites are resource-relative
// paths, kept by the SpriteCache it owns (SVGs rasterised at the size they are drawn); text is handed to the SdlText
// it owns. A sprite drawn at its own size on whole pixels is sampled nearest, which gives the same pixels as
// linear sampling, at less cost; every other draw samples linearly.
class SdlVideo : public Video {
public:
    // Which renderer a window draws with. Auto takes the accelerated one unless its GL driver rasterises in software
    // (Mesa's llvmpipe and the like), where SDL's own software renderer draws the same pictures in a fraction of the
    // time and memory.
    enum class WindowRenderer { Auto, Gl, Software };
    static std::unique_ptr<SdlVideo> CreateForWindow(SDL_Window* window, bool vsync,
                                                     WindowRenderer choice = WindowRenderer::Auto);
    // The GL driver's own name for the renderer's context ("llvmpipe (LLVM 15.0.6, 256 bits)"), or empty.
    static std::string GlDriverName(SDL_Renderer* renderer);
    // Whether that name is one of a driver that rasterises on the CPU.
    static bool IsSoftwareGl(std::string_view driverName);
    static std::unique_ptr<SdlVideo> CreateHeadless(int width, int height);
    ~SdlVideo() override;
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;

    // Sprites and fonts load again from the new root; handles stay valid.
    void SetResourceRoot(std::filesystem::path root);
    const std::filesystem::path& resourceRoot() const { return root_; }
    // A window (or a benchmark standing in for one): no frame waits on rasterising (see SpriteCache). Off, as
    // headless, every sprite is drawn from a raster of its own size.
    void SetInteractive(bool on) { sprites_->SetInteractive(on); }
    SpriteCache& sprites() { return *sprites_; }

    // The part of the target that drawing fills, in target pixels (the window's letterbox); the rest shows black
    // bars. Defaults to the whole target, following its size.
    void SetOutputRect(int x, int y, int width, int height);
    int Width() const override { return output_.w; }
    int Height() const override { return output_.h; }

    void Clear(Color color) override;
    // A sprite that cannot be loaded logs one warning and draws nothing.
    Vec2 SpriteSize(SpriteId sprite) override;
    void PrepareSprite(SpriteId sprite, Vec2 size, bool neededNow) override;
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

    // An SVG declaring a larger side is refused with a warning, before it reaches the rasteriser.
    static constexpr int kMaxSvgDeclaredSide = SpriteCache::kMaxDeclaredSide;
    static constexpr std::size_t kMaxTextLayouts = SdlText::kMaxTextLayouts;
    static constexpr std::size_t kMaxFonts = SdlText::kMaxFonts;

private:
    SdlVideo(SDL_Renderer* renderer, SDL_Surface* surface);
    void ApplyViewport();
    void Modulate(const SpriteCache::Pick& pick, Color tint);
    void Tile(const SpriteCache::Pick& pick, const SDL_FRect& dst);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // the headless target
    struct Rect {
        int x = 0, y = 0, w = 0, h = 0;
    } output_;
    bool fullOutput_ = true;
    // The scroll view clip in force, in output pixels: fills that bypass the renderer keep to it too.
    bool clipped_ = false;
    Rect clip_;
    std::filesystem::path root_;
    bool software_ = false;

    std::unique_ptr<SpriteCache> sprites_;
    std::unique_ptr<SdlText> text_;
    BlendFill fills_;
};

}  // namespace qb
