#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "WebText.h"
#include "base/Math.h"
#include "render/Video.h"

namespace qb {

// Where the portrait canvas sits on the page's canvas: the largest rectangle of the 1080 x 1920 reference aspect that
// fits, centred, with black bars on the other sides (as the desktop window letterboxes). Page-canvas pixels, y down.
struct WebLetterbox {
    int x = 0, y = 0, width = 0, height = 0;
    static WebLetterbox Fit(int canvasWidth, int canvasHeight);
};

// Video on the page's <canvas id="canvas"> through Canvas 2D. The canvas holds the page's device pixels; drawing
// fills the letterbox. Sprites are the resource files the browser decodes: PNGs as they are, SVGs rasterised by the
// browser at the size they are drawn (rounded up to kSvgBucket pixels) and kept; a tint other than white multiplies a
// kept copy. Every sprite under Sprites/ is decoded before the game starts (Ready), so the first frames draw whole.
class WebVideo : public Video {
public:
    // resourceRoot is the resources' folder in the module's file system.
    explicit WebVideo(std::filesystem::path resourceRoot);
    ~WebVideo() override;

    // Starts decoding the sprites and the fonts; Ready() tells when they are done.
    void Preload();
    bool Ready() const;

    // Matches the canvas to its size on the page (in device pixels) and fits the letterbox into it.
    const WebLetterbox& FitPage();
    const WebLetterbox& letterbox() const { return box_; }

    int Width() const override { return box_.width; }
    int Height() const override { return box_.height; }
    void Clear(Color color) override;
    Vec2 SpriteSize(SpriteId sprite) override;
    void DrawSprite(SpriteId sprite, Vec2 centre, Vec2 size, float rotationDegrees, Color tint) override;
    void DrawRect(Vec2 centre, Vec2 size, float rotationDegrees, Color color) override;
    void DrawText(const std::string& richText, Vec2 boxCentre, Vec2 boxSize, float fontSizePx, Color color,
                  TextAlign align, bool wrap, bool bold) override;
    Vec2 MeasureText(const std::string& richText, float fontSizePx, float wrapWidth, bool bold) override;
    void Present() override;
    std::vector<std::uint32_t> ReadPixels() override;
    // Writes the letterbox's pixels as a PNG into the module's file system.
    bool SavePng(const std::filesystem::path& file) override;

    static constexpr int kSvgBucket = 8;
    static constexpr int kMaxSvgSide = 4096;
    static constexpr int kMaxRasters = 256;  // SVG rasters and tinted copies together

private:
    enum class State { Unloaded, Pending, Ready, Missing };
    struct Sprite {
        State state = State::Unloaded;
        int width = 0, height = 0;
    };
    Sprite* Find(SpriteId id);

    std::filesystem::path root_;
    WebLetterbox box_;
    std::vector<Sprite> sprites_;  // by sprite id
    WebText text_;
};

}  // namespace qb
