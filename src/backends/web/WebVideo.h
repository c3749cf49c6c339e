#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "WebText.h"
#include "base/Math.h"
#include "render/CanvasBox.h"
#include "render/Video.h"

namespace qb {

// Video on the page's <canvas id="canvas"> through Canvas 2D. The canvas is placed where the game shows on the page
// (CanvasBox::Fit of the page's device pixels: the whole page at every portrait shape from 3:4 to 9:21, the nearest
// of those centred otherwise, over the blurred world the page's backdrop shows) and holds that many device pixels.
// Sprites are drawn where they stand without a transform of their own unless turned or mirrored, and the context's
// alpha, colour and font change only when they differ from the last draw's. Sprites are the resource files the browser
// decodes: PNGs as they are, SVGs rasterised by the browser at the size they are drawn (rounded up to kSvgBucket
// pixels) and kept; a tint other than white multiplies a kept copy. An SVG's size is the one its root element declares,
// so a sprite lays out before the browser has decoded it and is drawn from the first frame after. For a player the
// game starts once the fonts are there: the sprites a frame asks for decode first, then the rest of Sprites/. A
// scripted session decodes every sprite under Sprites/ before it starts (Ready), so its first frames draw whole.
class WebVideo : public Video {
public:
    // resourceRoot is the resources' folder in the module's file system.
    explicit WebVideo(std::filesystem::path resourceRoot);
    ~WebVideo() override;

    // Starts decoding the sprites and the fonts; Ready() tells when the game can start: the fonts there, and with
    // whole every sprite decoded too.
    void Preload(bool whole);
    bool Ready() const;

    // Places the canvas on the page as the page's size (in device pixels) now asks.
    const CanvasBox& FitPage();
    const CanvasBox& box() const { return box_; }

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
    // Writes the canvas's pixels as a PNG into the module's file system.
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
    bool whole_ = true;
    CanvasBox box_;
    std::vector<Sprite> sprites_;  // by sprite id
    WebText text_;
};

}  // namespace qb
