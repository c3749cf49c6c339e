#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Math.h"

struct SDL_Renderer;
struct SDL_Texture;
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

// Rich text over SDL_ttf in DejaVu Sans, drawn onto an SDL_Renderer it does not own. Laid-out text is kept as
// textures, keyed by text, size, wrap width and alignment column, so a label that does not change costs a few copies
// per frame; the least recently used half goes when the cache is full.
class TextRenderer {
public:
    explicit TextRenderer(SDL_Renderer* renderer);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Fonts are looked up again under root/Fonts before the system folders; cached layouts are dropped.
    void SetResourceRoot(const std::filesystem::path& root);
    // Marks the start of a new frame for the cache's ages.
    void NextFrame() { ++frame_; }

    void DrawText(const std::string& richText, Vec2 boxCentre, Vec2 boxSize, float fontSizePx, Color color,
                  TextAlign align, bool wrap, bool bold);
    Vec2 MeasureText(const std::string& richText, float fontSizePx, float wrapWidth, bool bold);
    bool hasFonts();

    static constexpr std::size_t kMaxTextLayouts = 256;
    static constexpr std::size_t kMaxFonts = 32;

private:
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

    TTF_Font* Font(int px, bool bold);
    bool OpenFontFiles();
    void CloseFonts();
    std::vector<TextLine> Layout(const std::string& richText, int px, int wrapWidth, bool bold);
    const TextLayout* CachedLayout(const std::string& richText, int px, int wrapWidth, int column, bool bold);
    void TrimLayouts();
    void FreeLayouts();
    static void FreeLayout(TextLayout& layout);

    SDL_Renderer* renderer_ = nullptr;
    std::filesystem::path root_;
    std::uint64_t frame_ = 1;

    bool ttf_ = false;
    bool fontsLooked_ = false;
    std::filesystem::path regularFont_, boldFont_;
    std::unordered_map<int, TTF_Font*> fonts_;  // by px * 2 + bold
    std::unordered_map<std::uint64_t, TextLayout> layouts_;
};

}  // namespace qb
