#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Math.h"
#include "render/RichText.h"
#include "render/TextLines.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace qb {

// Rich text over SDL_ttf in DejaVu Sans, drawn onto an SDL_Renderer it does not own; letters DejaVu lacks (Chinese,
// Japanese, Korean) come from the fallback font, WenQuanYi Micro Hei, where it is installed. Laid-out text is kept as
// textures, keyed by text, size, wrap width and alignment column, so a label that does not change costs a few copies
// per frame; the least recently used half goes when the cache is full.
class SdlText {
public:
    explicit SdlText(SDL_Renderer* renderer);
    ~SdlText();
    SdlText(const SdlText&) = delete;
    SdlText& operator=(const SdlText&) = delete;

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
    using TextSegment = TextSegmentOf<int>;
    using TextLine = TextLineOf<int>;

    TTF_Font* Font(int px, bool bold);
    TTF_Font* FallbackFont(int px, bool bold);
    // A text cut where its letters change between the style's font and the fallback.
    struct FontRun {
        TTF_Font* font;
        std::string text;
    };
    std::vector<FontRun> Runs(const std::string& text, int px, bool bold);
    int RunsWidth(const std::string& text, int px, bool bold);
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
    std::filesystem::path regularFont_, boldFont_, fallbackFont_;
    std::unordered_map<int, TTF_Font*> fonts_;          // by px * 2 + bold
    std::unordered_map<int, TTF_Font*> fallbackFonts_;  // the same keys
    std::unordered_map<std::uint64_t, TextLayout> layouts_;
};

}  // namespace qb
