#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SvgRasterizer.h"
#include "base/Math.h"
#include "render/SpriteId.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace qb {

// The sprite textures of one SDL renderer, by sprite id. PNGs load once. An SVG is rasterised at the size it is
// drawn, rounded up to kBucket pixels (a settled sprite always shows that raster, so pictures repeat exactly), and
// the textures live within a memory budget, the least recently drawn going first.
//
// Headless (not interactive), a draw waits for the raster of its own size, as a screenshot must. Interactive (a
// window, or a benchmark standing in for one), no frame waits on rasterising:
//  - sprites a scene places are rasterised ahead, in the background, at the size they are placed at (Prepare);
//  - a sprite whose size changes from frame to frame (a scaling animation) is drawn from the nearest texture it
//    has, scaled, and rasterised again, in the background, only once its size holds for a frame;
//  - until a raster arrives its sprite is drawn from the nearest texture it has or, with none, from a small raster
//    made at once; finished rasters become textures within a per-frame time budget;
//  - a scene's first frame waits, for a while, for the rasters being made for it, which come in parallel.
//
// With SDL's software renderer, a sprite drawn at one size two frames running is kept as a copy at that size,
// scaled as the renderer scales it (in the background when interactive), so later frames copy it without scaling
// again; a uniform raster (a full-screen fade) is kept as a small tile and drawn as a fill. Both give the pixels of
// the scaled raster.
class SpriteCache {
public:
    explicit SpriteCache(SDL_Renderer* renderer);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // Sprites load again from the new root.
    void SetRoot(std::filesystem::path root);
    void SetInteractive(bool on);
    bool interactive() const { return interactive_; }
    // The longest a sprite on the screen has been drawn from a stand-in far from its size, in wall milliseconds, and
    // its path.
    double longestStandInMs() const { return longestStandInMs_; }
    const std::string& longestStandIn() const { return longestStandIn_; }
    // Bytes of textures kept; by default, room for kDefaultScreens frames of the output, at least kMinBudget.
    void SetMemoryBudget(std::size_t bytes);
    void SetOutputSize(int width, int height);

    // Marks a new frame: takes in finished rasters (interactive, within the budget) and keeps within memory.
    void BeginFrame();
    // The sprite's own size (image or document), 0,0 when it cannot be loaded.
    Vec2 NaturalSize(SpriteId id);
    // The sprite will be drawn at this size: an interactive cache rasterises it ahead, in the background. neededNow:
    // this frame draws it, and waits for it (a while) rather than stand in for it.
    void Prepare(SpriteId id, Vec2 size, bool neededNow);

    // What a draw uses. drawnWidth and drawnHeight are the whole pixels the renderer covers; plain draws are
    // neither turned nor mirrored.
    struct Pick {
        SDL_Texture* texture = nullptr;
        std::uint32_t* mod = nullptr;  // the colour and alpha modulation last set on texture
        int* scaleMode = nullptr;      // the scale mode last set on texture
        int* blendMode = nullptr;      // the blend mode last set on texture
        bool opaque = false;           // every texel is opaque: drawn untinted and unturned, it needs no blending
        bool rough = false;            // a stand-in: may be sampled nearest and cut to the output, cheaply
        bool tile = false;             // a uniform raster's tile, repeated over the drawn rectangle
        bool fill = false;             // or, opaque, a fill of its colour, modulated
        std::uint8_t rgba[4] = {0, 0, 0, 0};
    };
    // onScreen: some of the drawn rectangle is on the output (only those count as blurred while standing in).
    Pick Find(SpriteId id, Vec2 size, bool plain, int drawnWidth, int drawnHeight, bool onScreen = true);

    // For tests and benchmarks: texture bytes held, the buckets a sprite was rasterised at (whether kept as
    // rasters or copies, pending ones included), and how many rasters were asked for so far.
    std::size_t bytes() const { return bytes_; }
    std::vector<Vec2> RasterSizes(SpriteId id) const;
    int rasterisedCount() const { return rasterised_; }

    static constexpr int kBucket = 8;
    static constexpr int kMaxSide = 4096;
    // An SVG or a raster image declaring a larger side is refused with a warning, before it is decoded.
    static constexpr int kMaxDeclaredSide = 8192;
    static constexpr std::size_t kMinBudget = 8u << 20;
    static constexpr int kDefaultScreens = 4;
    static constexpr int kQuickPixels = 128 * 128;   // a stand-in made at once
    static constexpr int kDirectPixels = 256 * 256;  // scaled exactly until its copy comes; bigger ones stand in
    static constexpr double kUploadBudgetMs = 3.0;
    // A sprite drawn at a size of its own while it has another raster to stand in (a scaling animation) gets a raster
    // of that size once it has held it this many frames, so an animation is not rasterised at every size it passes.
    static constexpr int kHoldFrames = 4;
    static constexpr double kFirstFrameWaitMs = 20.0;
    static constexpr double kSlowStandInMs = 500.0;

private:
    struct Bucket {
        int width = 0, height = 0;
        bool operator==(const Bucket&) const = default;
    };
    // One texture of a sprite: a raster of a bucket, a copy of one at a drawn size, or a quick stand-in.
    struct Entry {
        enum class Kind { Raster, Copy, Quick };
        Kind kind = Kind::Raster;
        Bucket bucket;              // the raster's (a copy's: of the raster it was scaled from)
        int width = 0, height = 0;  // the pixels it stands for (a uniform raster's tile is smaller)
        SDL_Texture* texture = nullptr;
        std::uint64_t ticket = 0;  // being made in the background while nonzero
        bool uniform = false;
        std::uint8_t rgba[4] = {0, 0, 0, 0};  // the colour of a uniform raster
        std::uint64_t lastUsed = 0;
        std::uint64_t neededFrame = 0;  // the frame that waits for it
        bool urgent = false;            // asked for as on the screen, ahead of the rasters made ahead
        std::uint32_t mod = 0xFFFFFFFF;
        int scaleMode = 1;
        int blendMode = 1;
        bool opaque = false;
        std::size_t bytes = 0;
        bool failed = false;  // could not be rasterised: not tried again
    };
    struct Sprite {
        enum class State { Unloaded, Image, Svg, Missing };
        State state = State::Unloaded;
        SDL_Texture* texture = nullptr;  // an image
        int width = 0, height = 0;
        std::uint32_t mod = 0xFFFFFFFF;
        int scaleMode = 1;
        int blendMode = 1;
        SvgRasterizer::Document svg;
        std::vector<Entry> entries;
        std::vector<Bucket> drawnBefore, drawnNow;       // the buckets of the last two frames it was drawn in
        std::vector<std::uint64_t> heldBefore, heldNow;  // since which frame each has been drawn in every frame
        std::uint64_t drawnFrame = 0;                    // the frame of drawnNow
        // Drawn from a stand-in far from its size in every frame since standInSince, up to standInFrame (0: not
        // standing in); askedFrame: the last frame a raster was asked for in its place.
        std::uint64_t standInFrame = 0, askedFrame = 0;
        std::chrono::steady_clock::time_point standInSince;
    };

    Sprite* Load(SpriteId id);
    void LoadFile(Sprite& sprite, const std::string& path);
    void Unload(Sprite& sprite);
    Bucket BucketOf(Vec2 size) const;
    SvgRasterizer::Order OrderFor(const Sprite& sprite, Bucket b) const;
    Entry* Raster(Sprite& sprite, Bucket b);
    Entry* Copy(Sprite& sprite, Bucket b, int width, int height);
    Entry* Nearest(Sprite& sprite, Bucket b);
    // Asks for a raster (kept or not) and a copy; makes it now when not interactive. The entries asked for are
    // added to the sprite.
    void Request(Sprite& sprite, int index, Bucket b, bool keepRaster, int copyWidth, int copyHeight, bool urgent);
    void Deliver(Sprite& sprite, std::uint64_t ticket, Bucket b, SvgRasterizer::Raster r);
    static Bucket BucketOfTicket(const Sprite& sprite, std::uint64_t ticket);
    bool WaitWithin(Sprite& sprite, std::uint64_t ticket, double ms);
    Entry& MakeQuick(Sprite& sprite, Bucket b);
    // Whether a texture is within an eighth (or a bucket) of that size: a stand-in that shows no blur.
    static bool Close(const Entry& e, Bucket b);
    // Notes a frame that draws the sprite from a stand-in far from its size (standIn false: from its own raster or
    // one close to it), and logs a stand-in that showed longer than kSlowStandInMs once it ends.
    void NoteStandIn(Sprite& sprite, SpriteId id, bool standIn);
    // Notes the bucket as drawn this frame; returns for how many frames running it has been drawn.
    std::uint64_t NoteDrawn(Sprite& sprite, Bucket b);
    // A raster of this bucket is on the screen now: it goes before those made ahead.
    void Hurry(Sprite& sprite, Bucket b);
    Pick Use(Entry& e, bool plain, bool rough);
    Entry* CopyNow(Sprite& sprite, Entry& raster, int width, int height);
    void TakeFinished();
    // The raster of that ticket was asked for by a sprite on the screen.
    bool Urgent(std::uint64_t ticket) const;
    void Trim();
    void Destroy(Entry& e);
    SDL_Texture* Upload(SDL_Surface* surface, std::size_t& bytes);

    SDL_Renderer* renderer_;
    bool software_ = false;
    bool interactive_ = false;
    double longestStandInMs_ = 0;
    std::string longestStandIn_;
    std::uint32_t format_ = 0;  // the pixel format rasters are made in; 0 for the image library's
    std::filesystem::path root_;
    std::vector<Sprite> sprites_;  // by sprite id
    std::unique_ptr<SvgRasterizer> rasterizer_;
    std::vector<std::uint64_t> finished_;                 // tickets done in the background, not yet taken in
    std::vector<std::pair<std::uint64_t, int>> pending_;  // ticket, sprite index
    std::size_t budget_ = kMinBudget;
    bool budgetSet_ = false;
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 1;
    std::chrono::steady_clock::time_point frameStart_;
    int rasterised_ = 0;
};

}  // namespace qb
