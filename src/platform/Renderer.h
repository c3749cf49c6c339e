#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Math.h"
#include "TextRenderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace qb {

// A sprite registered with the renderer; cheap to copy and to draw with.
struct SpriteHandle {
    int id = -1;
    bool valid() const { return id >= 0; }
    bool operator==(const SpriteHandle&) const = default;
};

// 2D drawing over SDL_Renderer, into a window or, headless, into a memory surface through SDL's software renderer.
// Coordinates are pixels of the output rectangle (the letterboxed canvas), y down. Sprites are resource-relative
// paths: PNGs load once, SVGs are rasterised at the size they are drawn (rounded up to kSvgBucket pixels). Text is
// handed to the TextRenderer it owns.
class Renderer {
public:
    static std::unique_ptr<Renderer> CreateForWindow(SDL_Window* window, bool vsync);
    static std::unique_ptr<Renderer> CreateHeadless(int width, int height);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Sprites and fonts load again from the new root; handles stay valid.
    void SetResourceRoot(std::filesystem::path root);
    const std::filesystem::path& resourceRoot() const { return root_; }

    // The part of the target that drawing fills, in target pixels (the window's letterbox); the rest shows black
    // bars. Defaults to the whole target, following its size.
    void SetOutputRect(int x, int y, int width, int height);
    int Width() const { return output_.w; }
    int Height() const { return output_.h; }

    void Clear(Color color);

    // Registers a sprite path (loading happens at first use); the same path always gives the same handle. A sprite
    // that cannot be loaded logs one warning and draws nothing.
    SpriteHandle GetSprite(const std::string& path);
    // The sprite's own size in pixels (the image, or the SVG document); 0,0 when it cannot be loaded.
    Vec2 SpriteSize(SpriteHandle sprite);
    // centre and size in output pixels; a negative size mirrors. Rotation in degrees, counter-clockwise on screen.
    // tint multiplies colour and alpha.
    void DrawSprite(SpriteHandle sprite, Vec2 centre, Vec2 size, float rotationDegrees, Color tint);
    void DrawSprite(const std::string& sprite, Vec2 centre, Vec2 size, float rotationDegrees, Color tint);

    void DrawRect(Vec2 centre, Vec2 size, float rotationDegrees, Color color);

    // Lays rich text out in the box centred at boxCentre: aligned inside it, wrapped to its width when wrap is set,
    // new lines honoured. Text that does not fit overflows the box. bold is the style of untagged text.
    void DrawText(const std::string& richText, Vec2 boxCentre, Vec2 boxSize, float fontSizePx, Color color,
                  TextAlign align, bool wrap, bool bold = false);
    // The size of the laid-out text; wrapWidth <= 0 means no wrapping.
    Vec2 MeasureText(const std::string& richText, float fontSizePx, float wrapWidth = 0, bool bold = false);
    // False when DejaVu Sans could not be found (the error is logged once); text then draws nothing.
    bool hasFonts();

    void Present();
    // The output rectangle's pixels, row by row from the top, each 0xRRGGBBAA. Read before Present() for a window.
    std::vector<std::uint32_t> ReadPixels();
    bool SavePng(const std::filesystem::path& file);

    // For benchmarks that compare with drawing through SDL directly.
    SDL_Renderer* sdl() const { return renderer_; }

    static constexpr int kSvgBucket = 8;
    static constexpr int kMaxSvgRasters = 256;
    static constexpr int kMaxSvgSide = 4096;
    static constexpr std::size_t kMaxTextLayouts = TextRenderer::kMaxTextLayouts;
    static constexpr std::size_t kMaxFonts = TextRenderer::kMaxFonts;

private:
    struct SvgRaster {
        int width = 0, height = 0;  // the bucket it was made for
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUsed = 0;
        std::uint32_t mod = 0xFFFFFFFF;  // colour and alpha modulation last set on texture
    };
    struct Sprite {
        enum class State { Unloaded, Raster, Svg, Missing };
        std::string path;
        State state = State::Unloaded;
        SDL_Texture* texture = nullptr;  // raster images
        int width = 0, height = 0;
        std::vector<unsigned char> svg;  // the document, kept for rasterising at new sizes
        std::vector<SvgRaster> rasters;
        int lastRaster = -1;
        std::uint32_t mod = 0xFFFFFFFF;  // colour and alpha modulation last set on texture
    };

    Renderer(SDL_Renderer* renderer, SDL_Surface* surface);
    void ApplyViewport();
    void Load(Sprite& sprite);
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

    std::vector<Sprite> sprites_;
    std::unordered_map<std::string, int> spriteIds_;
    int svgRasterCount_ = 0;

    std::unique_ptr<TextRenderer> text_;
};

}  // namespace qb
