#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/Math.h"
#include "render/RichText.h"
#include "render/SpriteId.h"

namespace qb {

// A rectangle of output pixels: the top left corner and the size.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// What the scene renderer draws with: sprites, rectangles and rich text into an output of Width() x Height()
// pixels, y down. A backend rasterises SVG sprites at the size they are drawn and keeps its own cache of them.
// Without a backend set, drawing goes nowhere.
class Video {
public:
    virtual ~Video() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;

    virtual void Clear(Color color) = 0;
    // The sprite's own size in pixels (the image, or the SVG document); 0,0 when it cannot be loaded.
    virtual Vec2 SpriteSize(SpriteId sprite) = 0;
    // The sprite is placed in the scene at this size in output pixels, so a backend may rasterise it ahead.
    // neededNow: the frame being drawn shows it (a scene's first frame), so it is wanted before that frame ends.
    virtual void PrepareSprite(SpriteId /*sprite*/, Vec2 /*size*/, bool /*neededNow*/) {}
    // centre and size in output pixels; a negative size mirrors. Rotation in degrees, counter-clockwise on screen;
    // tint multiplies colour and alpha.
    virtual void DrawSprite(SpriteId sprite, Vec2 centre, Vec2 size, float rotationDegrees, Color tint) = 0;
    virtual void DrawRect(Vec2 centre, Vec2 size, float rotationDegrees, Color color) = 0;
    // Lays rich text out in the box centred at boxCentre: aligned inside it, wrapped to its width when wrap is set,
    // new lines honoured. bold is the style of untagged text.
    virtual void DrawText(const std::string& richText, Vec2 boxCentre, Vec2 boxSize, float fontSizePx, Color color,
                          TextAlign align, bool wrap, bool bold) = 0;
    // The size of the laid-out text; wrapWidth <= 0 means no wrapping.
    virtual Vec2 MeasureText(const std::string& richText, float fontSizePx, float wrapWidth, bool bold) = 0;
    // Limits the drawing that follows to a rectangle of the output (a scroll view's viewport); null lifts it.
    virtual void SetClip(const PixelRect* /*rect*/) {}
    virtual void Present() = 0;

    // The output's pixels, row by row from the top, each 0xRRGGBBAA; empty when they cannot be read.
    virtual std::vector<std::uint32_t> ReadPixels() = 0;
    virtual bool SavePng(const std::filesystem::path& file) = 0;

    // The video the game draws with; a null one until the application sets a backend.
    static Video& Get();
    static void Set(std::unique_ptr<Video> video);
};

}  // namespace qb
