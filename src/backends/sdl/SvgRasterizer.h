#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SDL_Surface;

namespace qb {

// SVG documents rasterised into surfaces through SDL_image, on the calling thread or on a few worker threads, so
// that big rasters are made ahead of the frame that needs them. Only surfaces are made here: textures belong to
// the renderer's thread. A raster whose pixels all hold one value (a full-screen fade) comes back as a small tile
// of that value, since stretching or tiling it gives the same pixels as the full raster. Rasters come in the pixel
// format asked for (the canvas's), so drawing them needs no channel swapping, and say whether they are opaque.
class SvgRasterizer {
public:
    using Document = std::shared_ptr<const std::vector<unsigned char>>;

    // What to make of a document.
    struct Order {
        int askWidth = 0, askHeight = 0;    // one side fixed, the other 0 to keep the document's aspect
        long pixels = 0;                    // about how many that makes, to schedule big rasters
        bool keepRaster = true;             // false: only the copy is wanted
        int copyWidth = 0, copyHeight = 0;  // a copy at this size, scaled as SDL's software renderer scales
        std::uint32_t format = 0;           // the pixel format to deliver in (the canvas's), 0 for the image library's
    };
    struct Raster {
        SDL_Surface* surface = nullptr;  // null when the document could not be rasterised, or not kept
        SDL_Surface* copy = nullptr;     // the copy asked for, unless the raster is uniform or already that size
        int width = 0, height = 0;       // of the full raster, also when the surface is only its tile
        bool uniform = false;
        bool opaque = false;                  // every pixel is fully opaque: it may be drawn without blending
        std::uint8_t rgba[4] = {0, 0, 0, 0};  // the colour of a uniform raster
        std::string error;
    };
    // The pixels asked for, estimated from the document's own size when one side is left to its aspect.
    static long Pixels(int askWidth, int askHeight, int naturalWidth, int naturalHeight);

    // threads 0: everything runs on the calling thread, in Wait.
    explicit SvgRasterizer(int threads);
    ~SvgRasterizer();
    SvgRasterizer(const SvgRasterizer&) = delete;
    SvgRasterizer& operator=(const SvgRasterizer&) = delete;

    static Raster Rasterise(const std::vector<unsigned char>& document, const Order& order);
    // The surfaces of a raster, freed.
    static void Free(Raster& r);

    // Queues a raster and returns its ticket (never 0); an urgent one (a sprite on the screen now) goes before the
    // others, and starts even while finished rasters wait to be taken.
    std::uint64_t Submit(Document document, const Order& order, bool urgent = false);
    // A queued raster became urgent: it moves to the front. False when it is no longer queued.
    bool Promote(std::uint64_t ticket);
    // Rasters waiting to start, and how many of them are urgent.
    std::size_t Queued(std::size_t* urgent = nullptr);
    // The finished raster of that ticket, if it is done (the caller owns its surface); false while it is not.
    bool Take(std::uint64_t ticket, Raster& out);
    // Takes it, waiting for it (or making it now, when it has not started).
    Raster Wait(std::uint64_t ticket);
    // Takes it if the workers finish it before the deadline; false, leaving it to them, if not.
    bool WaitUntil(std::uint64_t ticket, std::chrono::steady_clock::time_point deadline, Raster& out);
    // A raster nobody wants any more: dropped when it is done, or before it starts.
    void Cancel(std::uint64_t ticket);
    // The tickets finished since the last call, oldest first, for the caller to Take.
    void Finished(std::vector<std::uint64_t>& out);

    static constexpr int kTile = 64;  // side of the tile that stands for a uniform raster
    // Rasters of more pixels are made one at a time, so their memory is not needed twice at once.
    static constexpr long kBigPixels = 1 << 20;
    // Rasters made ahead wait in memory until the frames take them in; past this many bytes waiting, only urgent
    // ones start, so a scene's burst of rasters ahead never holds all its surfaces at once.
    static constexpr std::size_t kMaxWaitingBytes = 16u << 20;

private:
    struct Job {
        std::uint64_t ticket;
        Document document;
        Order order;
        bool big;
        bool urgent;
    };
    struct Done {
        std::uint64_t ticket;
        Raster raster;
    };
    void Work();
    static std::size_t BytesOf(const Raster& r);
    void Taken(const Raster& r);  // under the lock

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<Job> queue_;
    std::vector<Done> finished_;
    std::vector<std::uint64_t> running_, cancelled_;
    std::vector<std::uint64_t> announced_;  // finished, not yet reported by Finished
    std::uint64_t next_ = 1;
    int bigRunning_ = 0;
    int aheadRunning_ = 0;          // jobs made ahead being rasterised
    std::size_t waitingBytes_ = 0;  // of the rasters in finished_
    bool stop_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace qb
