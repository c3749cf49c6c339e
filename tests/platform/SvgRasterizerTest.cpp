#include "SvgRasterizer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qb {
namespace {

SvgRasterizer::Document Square(const std::string& fill) {
    const std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64"><rect width="64" )"
        R"(height="64" fill=")" +
        fill + R"("/><circle cx="32" cy="32" r="20" fill="#123456" fill-opacity="0.5"/></svg>)";
    return std::make_shared<const std::vector<unsigned char>>(svg.begin(), svg.end());
}

SvgRasterizer::Order Side(int side) {
    SvgRasterizer::Order o;
    o.askWidth = side;
    o.pixels = static_cast<long>(side) * side;
    return o;
}

// The tickets finished, in order, once every one of them is.
std::vector<std::uint64_t> FinishedOrder(SvgRasterizer& r, std::size_t count) {
    std::vector<std::uint64_t> order, some;
    while (order.size() < count) {
        r.Finished(some);
        if (some.empty()) std::this_thread::yield();
        order.insert(order.end(), some.begin(), some.end());
    }
    return order;
}

// A sprite on the screen without its raster moves ahead of the rasters made ahead of time: with one worker busy
// on a queue of them, the promoted one is among the first to finish rather than the last.
TEST(SvgRasterizer, ARasterOnTheScreenGoesBeforeThoseMadeAhead) {
    SvgRasterizer rasterizer(1);
    std::vector<std::uint64_t> tickets;
    for (int i = 0; i < 8; ++i)
        tickets.push_back(rasterizer.Submit(Square("#ff0000"), Side(768)));
    ASSERT_TRUE(rasterizer.Promote(tickets.back()));
    EXPECT_FALSE(rasterizer.Promote(9999));
    const std::vector<std::uint64_t> order = FinishedOrder(rasterizer, tickets.size());
    const auto at = std::find(order.begin(), order.end(), tickets.back()) - order.begin();
    EXPECT_LE(at, 2) << "finished as number " << at + 1 << " of " << order.size();
    for (std::uint64_t t : tickets) {
        SvgRasterizer::Raster r;
        ASSERT_TRUE(rasterizer.Take(t, r));
        EXPECT_NE(r.surface, nullptr);
        SvgRasterizer::Free(r);
    }
}

// Rasters made ahead leave one worker free: a raster for the screen asked for while a queue of them runs starts at
// once and is the first to finish. Until then they go one at a time.
TEST(SvgRasterizer, RastersMadeAheadLeaveAWorkerForTheScreen) {
    SvgRasterizer rasterizer(2);
    std::vector<std::uint64_t> tickets;
    for (int i = 0; i < 6; ++i)
        tickets.push_back(rasterizer.Submit(Square("#ff0000"), Side(768)));
    std::size_t urgent = 1;
    EXPECT_GE(rasterizer.Queued(&urgent), tickets.size() - 1);
    EXPECT_EQ(urgent, 0u);
    tickets.push_back(rasterizer.Submit(Square("#00ff00"), Side(16), true));
    const std::vector<std::uint64_t> order = FinishedOrder(rasterizer, tickets.size());
    EXPECT_EQ(order.front(), tickets.back());
    for (std::uint64_t t : tickets) {
        SvgRasterizer::Raster r;
        ASSERT_TRUE(rasterizer.Take(t, r));
        SvgRasterizer::Free(r);
    }
}

// Finished rasters nobody took yet hold memory: past the limit, rasters made ahead wait to start, while one for the
// screen still goes; taking the waiting one lets the rest start. Rasters come in the format asked for, and say
// whether every pixel is opaque.
TEST(SvgRasterizer, RastersMadeAheadWaitWhileTooManyFinishedOnesWait) {
    SvgRasterizer rasterizer(1);
    const int side = 2048;  // 16 MiB a raster: one fills what may wait
    static_assert(std::size_t{side} * side * 4 >= SvgRasterizer::kMaxWaitingBytes);
    SvgRasterizer::Order big = Side(side);
    big.format = SDL_PIXELFORMAT_ARGB8888;
    const std::uint64_t first = rasterizer.Submit(Square("#ff0000"), big);
    ASSERT_EQ(FinishedOrder(rasterizer, 1), std::vector<std::uint64_t>{first});

    const std::uint64_t ahead = rasterizer.Submit(Square("#00ff00"), Side(64));
    const std::uint64_t shown = rasterizer.Submit(Square("none"), Side(64), true);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    SvgRasterizer::Raster r;
    ASSERT_TRUE(rasterizer.WaitUntil(shown, deadline, r));
    EXPECT_FALSE(r.opaque);
    SvgRasterizer::Free(r);
    // Still queued, so it never started.
    EXPECT_TRUE(rasterizer.Promote(ahead));

    ASSERT_TRUE(rasterizer.Take(first, r));
    EXPECT_EQ(r.surface->format->format, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_TRUE(r.opaque);
    SvgRasterizer::Free(r);
    ASSERT_TRUE(rasterizer.WaitUntil(ahead, deadline, r));
    EXPECT_TRUE(r.opaque);
    SvgRasterizer::Free(r);
}

}  // namespace
}  // namespace qb
