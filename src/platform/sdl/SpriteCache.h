#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/Math.h"
#include "render/SpriteId.h"
#include "sdl/SvgRasterizer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace qb {

// The sprite textures of one SDL renderer, by sprite id. PNGs load once. An SVG is rasterised at the size it is
// drawn, rounded up to kBucket pixels (a settled sprite always uses that raster, so pictures repeat exactly), and
// the rasters live within a memory budget, the least recently drawn going first.
//
// Headless (not interactive), a draw waits for the raster of its own size, as a screenshot must. Interactive (a
// window, or a benchmark standing in for one), no frame waits on rasterising:
//  - sprites a scene references are rasterised ahead, in the background, at the size they are placed at (Prepare);
//  - a sprite whose size changes from frame to frame (a scaling animation) is drawn from the nearest raster it has,
//    scaled, and rasterised again, in the background, only once its size holds for a frame;
//  - until a raster arrives its sprite is drawn from the nearest one it has, or, with none, from a small raster
//    made at once; finished rasters are turned into textures within a per-frame time budget.
// A scene's first frame waits for the rasters being made for it, which come in parallel.
//
// With SDL's software renderer, a raster drawn at the same size two frames running gets a copy at that size, made
// by the renderer's own scaling, so later frames copy it without scaling it again; a uniform raster is kept as a
// tile and drawn by repeating it. Both give the pixels of the scaled raster.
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
    // Bytes of textures kept; by default, room for kDefaultScreens frames of the output, at least kMinBudget.
    void SetMemoryBudget(std::size_t bytes);
    void SetOutputSize(int width, int height);

    // Marks a new frame: takes in finished rasters (interactive, within the budget) and keeps within memory.
    void BeginFrame();
    // The sprite's own size (image or document), 0,0 when it cannot be loaded.
    Vec2 NaturalSize(SpriteId id);
    // The sprite will be drawn at this size: an interactive cache rasterises it ahead, in the background. neededNow:
    // this frame draws it, and waits for it rather than stand in for it (a scene's first frame).
    void Prepare(SpriteId id, Vec2 size, bool neededNow);

    // What a draw uses. drawnWidth and drawnHeight are the whole pixels the renderer covers; plain draws are
    // neither turned nor mirrored.
    struct Pick {
        SDL_Texture* texture = nullptr;
        std::uint32_t* mod = nullptr;  // the colour and alpha modulation last set on texture
        int* scaleMode = nullptr;      // the scale mode last set on texture
        bool rough = false;            // a stand-in: may be scaled nearest, cheaply
        bool tile = false;             // repeat it over the drawn rectangle
        bool fill = false;             // or, an opaque tile, fill the rectangle with its colour, modulated
        std::uint8_t rgba[4] = {0, 0, 0, 0};
        bool drawnSize = false;  // it is the drawn size already: copy it unscaled
    };
    Pick Find(SpriteId id, Vec2 size, bool plain, int drawnWidth, int drawnHeight);

    // For tests and benchmarks: texture bytes held, and the bucket sizes rasterised for a sprite (pending ones
    // included).
    std::size_t bytes() const { return bytes_; }
    std::vector<Vec2> RasterSizes(SpriteId id) const;
    int rasterisedCount() const { return rasterised_; }

    static constexpr int kBucket = 8;
    static constexpr int kMaxSide = 4096;
    static constexpr std::size_t kMinBudget = 32u << 20;
    static constexpr int kDefaultScreens = 10;
    static constexpr int kQuickPixels = 128 * 128;  // a stand-in made at once
    static constexpr double kUploadBudgetMs = 3.0;
    static constexpr double kFirstFrameWaitMs = 20.0;  // what a scene's first frame waits for its rasters

private:
    struct Copy {
        int bucketWidth = 0, bucketHeight = 0;  // of the raster it was scaled from
        int width = 0, height = 0;
        SDL_Texture* texture = nullptr;  // null: seen once at this size, made if seen again next frame
        std::uint64_t lastUsed = 0;
        std::uint32_t mod = 0xFFFFFFFF;
        int scaleMode = 1;
        std::size_t bytes = 0;
    };
    struct Raster {
        int bucketWidth = 0, bucketHeight = 0;  // the drawn size it is for
        int width = 0, height = 0;              // its pixels (the document keeps its aspect)
        SDL_Texture* texture = nullptr;
        std::uint64_t ticket = 0;             // being made in the background while nonzero
        bool uniform = false;                 // texture is a tile of it
        std::uint8_t rgba[4] = {0, 0, 0, 0};  // its colour, when uniform
        bool quick = false;                   // a small stand-in, dropped once a real raster comes
        std::uint64_t lastUsed = 0;
        std::uint64_t neededFrame = 0;  // the frame that waits for it
        std::uint32_t mod = 0xFFFFFFFF;
        int scaleMode = 1;
        std::size_t bytes = 0;
    };
    struct Bucket {
        int width = 0, height = 0;
        bool operator==(const Bucket&) const = default;
    };
    struct Sprite {
        enum class State { Unloaded, Image, Svg, Missing };
        State state = State::Unloaded;
        SDL_Texture* texture = nullptr;  // an image
        int width = 0, height = 0;
        std::uint32_t mod = 0xFFFFFFFF;
        int scaleMode = 1;
        SvgRasterizer::Document svg;
        std::vector<Raster> rasters;
        std::vector<Copy> copies;                   // outlive the raster they were made from
        std::vector<Bucket> drawnBefore, drawnNow;  // the buckets of the last two frames it was drawn in
        std::uint64_t drawnFrame = 0;               // the frame of drawnNow
    };

    Sprite* Load(SpriteId id);
    void LoadFile(Sprite& sprite, const std::string& path);
    void Unload(Sprite& sprite);
    Bucket BucketOf(Vec2 size) const;
    void Ask(const Sprite& sprite, Bucket b, int& askWidth, int& askHeight) const;
    Raster* Exact(Sprite& sprite, Bucket b);
    Raster* Nearest(Sprite& sprite, Bucket b);
    Raster& Request(Sprite& sprite, int index, Bucket b, bool urgent = false);
    void Fill(Sprite& sprite, Raster& raster, SvgRasterizer::Raster r);
    void Complete(Sprite& sprite, Raster& raster);
    void MakeQuick(Sprite& sprite, Bucket b);
    void NoteDrawn(Sprite& sprite, Bucket b);
    // standIn: drawn in place of another size, so it gets no copy of its own.
    Pick Use(Sprite& sprite, Raster& raster, bool plain, int drawnWidth, int drawnHeight, bool standIn = false);
    // The copy of that bucket's raster at a drawn size, when there is one.
    Copy* FindCopy(Sprite& sprite, Bucket b, int width, int height);
    Copy* Scaled(Sprite& sprite, Raster& raster, int width, int height);
    static Pick PickOf(Copy& copy);
    void TakeFinished(bool all);
    void Trim();
    void Destroy(SDL_Texture*& texture, std::size_t& bytes);
    SDL_Texture* Upload(SDL_Surface* surface, std::size_t& bytes);

    SDL_Renderer* renderer_;
    bool software_ = false;
    bool interactive_ = false;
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
