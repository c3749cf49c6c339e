#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Math.h"
#include "render/RichText.h"
#include "render/TextLines.h"

namespace qb {

// Rich text on the page's canvas in the game's font (DejaVu Sans, which the page declares as "Quobble Sans" from
// the font files it ships, with WenQuanYi Micro Hei as "Quobble CJK" for the letters DejaVu lacks). Lines are broken
// and aligned here as the desktop's text renderer does, with widths measured by the browser; laid-out text is kept by
// text, size, wrap width and alignment column, and the least recently used half goes when the cache is full. Drawn
// through the video's canvas state (Module.qbVideo).
class WebText {
public:
    WebText();

    // Starts loading both font faces; Ready() tells when they are usable.
    void Preload();
    bool Ready() const;
    // Also forgets every layout when a font arrived since (the CJK face loads after the first frame).
    void NextFrame();

    void DrawText(const std::string& richText, Vec2 boxCentre, Vec2 boxSize, float fontSizePx, Color color,
                  TextAlign align, bool wrap, bool bold);
    Vec2 MeasureText(const std::string& richText, float fontSizePx, float wrapWidth, bool bold);

    static constexpr std::size_t kMaxTextLayouts = 256;

private:
    using Segment = TextSegmentOf<double>;
    using Line = TextLineOf<double>;
    struct Piece {
        std::string text;
        double x = 0, y = 0;  // baseline start, relative to the block's top left
        bool bold = false;
        Color color;
        bool colored = false;
    };
    struct Layout {
        std::string text;
        int px = 0, wrapWidth = 0, column = 0;
        bool bold = false;
        std::vector<Piece> pieces;
        Vec2 size;
        std::uint64_t lastUsed = 0;
    };

    std::vector<Line> Lines(const std::string& richText, int px, int wrapWidth, bool bold);
    const Layout* CachedLayout(const std::string& richText, int px, int wrapWidth, int column, bool bold);
    void TrimLayouts();

    std::uint64_t frame_ = 1;
    int generation_ = 0;
    std::unordered_map<std::uint64_t, Layout> layouts_;
};

}  // namespace qb
