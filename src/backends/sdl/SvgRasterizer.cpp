#include "SvgRasterizer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

namespace qb {

namespace {

// Whether every pixel of a 32-bit surface holds the same value; most sprites differ within their first row.
bool Uniform(const SDL_Surface* s, std::uint32_t& value) {
    if (s->format->BytesPerPixel != 4 || s->w <= 0 || s->h <= 0) return false;
    const auto* base = static_cast<const unsigned char*>(s->pixels);
    value = *reinterpret_cast<const std::uint32_t*>(base);
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if (row[x] != value) return false;
    }
    return true;
}

// Whether every pixel of a 32-bit surface with an alpha channel is fully opaque.
bool Opaque(const SDL_Surface* s) {
    const SDL_PixelFormat* f = s->format;
    if (f->BytesPerPixel != 4 || !f->Amask || s->w <= 0 || s->h <= 0) return false;
    const auto* base = static_cast<const unsigned char*>(s->pixels);
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & f->Amask) != f->Amask) return false;
    }
    return true;
}

}  // namespace

SvgRasterizer::SvgRasterizer(int threads) {
    for (int i = 0; i < threads; ++i)
        workers_.emplace_back([this] { Work(); });
}

SvgRasterizer::~SvgRasterizer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : workers_)
        t.join();
    for (Done& d : finished_)
        Free(d.raster);
}

SvgRasterizer::Raster SvgRasterizer::Rasterise(const std::vector<unsigned char>& document, const Order& order) {
    Raster r;
    SDL_RWops* rw = SDL_RWFromConstMem(document.data(), static_cast<int>(document.size()));
    SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, order.askWidth, order.askHeight) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!surface) {
        r.error = IMG_GetError();
        return r;
    }
    if (order.format && surface->format->format != order.format) {
        // Each channel keeps its value: only the order of the bytes changes.
        if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, order.format, 0)) {
            SDL_FreeSurface(surface);
            surface = converted;
        }
    }
    r.opaque = Opaque(surface);
    r.width = surface->w;
    r.height = surface->h;
    std::uint32_t value = 0;
    if (Uniform(surface, value)) {
        SDL_GetRGBA(value, surface->format, &r.rgba[0], &r.rgba[1], &r.rgba[2], &r.rgba[3]);
        SDL_Surface* tile = SDL_CreateRGBSurfaceWithFormat(0, std::min(kTile, surface->w), std::min(kTile, surface->h),
                                                           32, surface->format->format);
        if (tile) {
            SDL_FillRect(tile, nullptr, value);
            SDL_FreeSurface(surface);
            surface = tile;
            r.uniform = true;
        }
    }
    // The software renderer scales a texture of these very pixels with this same stretch.
    if (!r.uniform && order.copyWidth > 0 && order.copyHeight > 0 &&
        (order.copyWidth != surface->w || order.copyHeight != surface->h)) {
        r.copy = SDL_CreateRGBSurfaceWithFormat(0, order.copyWidth, order.copyHeight, 32, surface->format->format);
        if (r.copy && SDL_SoftStretchLinear(surface, nullptr, r.copy, nullptr) != 0) {
            SDL_FreeSurface(r.copy);
            r.copy = nullptr;
        }
    }
    if (!order.keepRaster && r.copy) {
        SDL_FreeSurface(surface);
        surface = nullptr;
    }
    r.surface = surface;
    return r;
}

long SvgRasterizer::Pixels(int askWidth, int askHeight, int naturalWidth, int naturalHeight) {
    if (naturalWidth <= 0 || naturalHeight <= 0) return static_cast<long>(askWidth) * askHeight;
    if (askWidth > 0) return static_cast<long>(askWidth) * askWidth * naturalHeight / naturalWidth;
    return static_cast<long>(askHeight) * askHeight * naturalWidth / naturalHeight;
}

std::uint64_t SvgRasterizer::Submit(Document document, const Order& order, bool urgent) {
    std::uint64_t ticket;
    {
        std::lock_guard lock(mutex_);
        ticket = next_++;
        Job job{ticket, std::move(document), order, order.pixels > kBigPixels, urgent};
        if (urgent)
            queue_.push_front(std::move(job));
        else
            queue_.push_back(std::move(job));
    }
    wake_.notify_one();
    return ticket;
}

bool SvgRasterizer::Promote(std::uint64_t ticket) {
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(queue_.begin(), queue_.end(), [ticket](const Job& j) { return j.ticket == ticket; });
        if (it == queue_.end()) return false;
        Job job = std::move(*it);
        queue_.erase(it);
        job.urgent = true;
        queue_.push_front(std::move(job));
    }
    wake_.notify_one();
    return true;
}

std::size_t SvgRasterizer::Queued(std::size_t* urgent) {
    std::lock_guard lock(mutex_);
    if (urgent) *urgent = std::count_if(queue_.begin(), queue_.end(), [](const Job& j) { return j.urgent; });
    return queue_.size();
}

std::size_t SvgRasterizer::BytesOf(const Raster& r) {
    std::size_t bytes = 0;
    for (const SDL_Surface* s : {r.surface, r.copy})
        if (s) bytes += static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(s->h);
    return bytes;
}

void SvgRasterizer::Taken(const Raster& r) {
    const std::size_t bytes = BytesOf(r);
    const bool wasFull = waitingBytes_ >= kMaxWaitingBytes;
    waitingBytes_ -= std::min(waitingBytes_, bytes);
    if (wasFull && waitingBytes_ < kMaxWaitingBytes) wake_.notify_all();
}

bool SvgRasterizer::Take(std::uint64_t ticket, Raster& out) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(finished_.begin(), finished_.end(), [ticket](const Done& d) { return d.ticket == ticket; });
    if (it == finished_.end()) return false;
    out = std::move(it->raster);
    finished_.erase(it);
    Taken(out);
    return true;
}

SvgRasterizer::Raster SvgRasterizer::Wait(std::uint64_t ticket) {
    std::unique_lock lock(mutex_);
    for (;;) {
        auto done =
            std::find_if(finished_.begin(), finished_.end(), [ticket](const Done& d) { return d.ticket == ticket; });
        if (done != finished_.end()) {
            Raster r = std::move(done->raster);
            finished_.erase(done);
            Taken(r);
            return r;
        }
        auto queued = std::find_if(queue_.begin(), queue_.end(), [ticket](const Job& j) { return j.ticket == ticket; });
        if (queued != queue_.end()) {
            Job job = std::move(*queued);
            queue_.erase(queued);
            lock.unlock();
            return Rasterise(*job.document, job.order);
        }
        if (std::find(running_.begin(), running_.end(), ticket) == running_.end()) {
            Raster r;
            r.error = "no such raster";
            return r;
        }
        done_.wait(lock);
    }
}

bool SvgRasterizer::WaitUntil(std::uint64_t ticket, std::chrono::steady_clock::time_point deadline, Raster& out) {
    std::unique_lock lock(mutex_);
    for (;;) {
        auto done =
            std::find_if(finished_.begin(), finished_.end(), [ticket](const Done& d) { return d.ticket == ticket; });
        if (done != finished_.end()) {
            out = std::move(done->raster);
            finished_.erase(done);
            Taken(out);
            return true;
        }
        if (workers_.empty() || done_.wait_until(lock, deadline) == std::cv_status::timeout) return false;
    }
}

void SvgRasterizer::Cancel(std::uint64_t ticket) {
    std::lock_guard lock(mutex_);
    if (std::erase_if(queue_, [ticket](const Job& j) { return j.ticket == ticket; })) return;
    if (std::find(running_.begin(), running_.end(), ticket) != running_.end()) {
        cancelled_.push_back(ticket);
        return;
    }
    std::erase_if(finished_, [this, ticket](Done& d) {
        if (d.ticket != ticket) return false;
        Taken(d.raster);
        Free(d.raster);
        return true;
    });
}

void SvgRasterizer::Finished(std::vector<std::uint64_t>& out) {
    std::lock_guard lock(mutex_);
    out.swap(announced_);
    announced_.clear();
}

void SvgRasterizer::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // The first job in the queue that may start: a big one only while no other big one runs, and one made ahead
        // only while the finished rasters waiting leave room and a worker stays free for the rasters on the screen
        // (which would otherwise wait behind a long run of rasters made ahead).
        auto next = queue_.end();
        wake_.wait(lock, [&] {
            const bool room = waitingBytes_ < kMaxWaitingBytes &&
                              (workers_.size() < 2 || aheadRunning_ + 1 < static_cast<int>(workers_.size()));
            next = std::find_if(queue_.begin(), queue_.end(),
                                [&](const Job& j) { return (!j.big || !bigRunning_) && (j.urgent || room); });
            return stop_ || next != queue_.end();
        });
        if (stop_) return;
        Job job = std::move(*next);
        queue_.erase(next);
        running_.push_back(job.ticket);
        if (job.big) ++bigRunning_;
        const bool ahead = !job.urgent;
        if (ahead) ++aheadRunning_;
        lock.unlock();
        Raster r = Rasterise(*job.document, job.order);
        job.document.reset();
        lock.lock();
        if (job.big || ahead) wake_.notify_all();
        if (job.big) --bigRunning_;
        if (ahead) --aheadRunning_;
        std::erase(running_, job.ticket);
        if (std::erase(cancelled_, job.ticket)) {
            Free(r);
        } else {
            waitingBytes_ += BytesOf(r);
            finished_.push_back({job.ticket, std::move(r)});
            announced_.push_back(job.ticket);
        }
        done_.notify_all();
    }
}

void SvgRasterizer::Free(Raster& r) {
    if (r.surface) SDL_FreeSurface(r.surface);
    if (r.copy) SDL_FreeSurface(r.copy);
    r.surface = r.copy = nullptr;
}

}  // namespace qb
