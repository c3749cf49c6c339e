#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Math.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
typedef struct _TTF_Font TTF_Font;

namespace qb {

enum class TextAlign {
    TopLeft,
    TopCenter,
    TopRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};

// A stretch of rich text in one style. colored tells a <color> tag set the colour; other runs take the base colour.
struct TextRun {
    std::string text;
    Color color;
    bool bold = false;
    bool colored = false;
    bool operator==(const TextRun&) const = default;
};

// Splits rich text into styled runs: <b>..</b> is bold, <color=name>, <color=#RRGGBB> and <color=#RRGGBBAA> ..
// </color> colour (quotes around the value are allowed); tags nest. Anything else in angle brackets, a closing tag
// with nothing open and a colour that does not parse are kept as literal text. Adjacent runs of one style merge.
std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor = {}, bool baseBold = false);
// A rich-text colour value: a name (red, green, blue, yellow, white, black, orange, grey/gray, cyan, magenta, lime,
// purple, brown, ...; any case) or #RRGGBB / #RRGGBBAA.
std::optional<Color> ParseTextColor(std::string_view value);

// A sprite registered with the renderer; cheap to copy and to draw with.
struct SpriteHandle {
    int id = -1;
    bool valid() const { return id >= 0; }
    bool operator==(const SpriteHandle&) const = default;
};

// 2D drawing over SDL_Renderer, into a window or, headless, into a memory surface through SDL's software renderer.
// Coordinates are pixels of the output rectangle (the letterboxed canvas), y down. Sprites are resource-relative
// paths: PNGs load once, SVGs are rasterised at the size they are drawn (rounded up to kSvgBucket pixels).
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
    static constexpr std::size_t kMaxTextLayouts = 256;
    static constexpr std::size_t kMaxFonts = 32;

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
    struct TextPiece {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        float x = 0, y = 0;  // top left, relative to the laid-out block
        Color color;
        bool colored = false;
    };
    struct TextLayout {
        std::string text;
        int px = 0, wrapWidth = 0, column = 0;
        bool bold = false;
        std::vector<TextPiece> pieces;
        Vec2 size;
        std::uint64_t lastUsed = 0;
    };
    struct TextSegment;
    struct TextLine;

    Renderer(SDL_Renderer* renderer, SDL_Surface* surface);
    void ApplyViewport();
    void Load(Sprite& sprite);
    void Unload(Sprite& sprite);
    SvgRaster* Rasterise(Sprite& sprite, Vec2 size);
    void TrimSvgRasters();
    void Copy(SDL_Texture* texture, std::uint32_t& mod, Vec2 centre, Vec2 size, float rotationDegrees, Color tint);
    TTF_Font* Font(int px, bool bold);
    bool OpenFontFiles();
    void CloseFonts();
    std::vector<TextLine> Layout(const std::string& richText, int px, int wrapWidth, bool bold);
    const TextLayout* CachedLayout(const std::string& richText, int px, int wrapWidth, int column, bool bold);
    void TrimLayouts();
    void FreeLayout(TextLayout& layout);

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

    bool ttf_ = false;
    bool fontsLooked_ = false;
    std::filesystem::path regularFont_, boldFont_;
    std::unordered_map<int, TTF_Font*> fonts_;  // by px * 2 + bold
    std::unordered_map<std::uint64_t, TextLayout> layouts_;
};

}  // namespace qb
