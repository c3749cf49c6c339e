#include "SdlVideo.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "SceneHarness.h"
#include "base/Log.h"
#include "render/Camera.h"
#include "render/RasterSize.h"
#include "render/SceneRenderer.h"
#include "render/SvgSize.h"
#include "widgets/Canvas.h"
#include "widgets/Image.h"
#include "widgets/LayoutRect.h"
#include "widgets/ScrollRect.h"
#include "widgets/TextLabel.h"

namespace qb {
namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 80;
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kWhite{1, 1, 1, 1};

struct Rgb {
    int r, g, b;
};

// Unpacks one pixel of a frame stored row by row, with red in the highest byte; the lowest byte,
// alpha, is dropped. At (5, 2) reads index 2 * 120 + 5 = 245. An index past the end throws through
// at(), but an x of kWidth or more lands in a later row.
Rgb At(const std::vector<std::uint32_t>& pixels, int x, int y) {
    const std::uint32_t p = pixels.at(static_cast<std::size_t>(y) * kWidth + x);
    return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF)};
}

// Compares channel by channel, limits included: at the default tolerance 247 still matches 255 and
// 246 does not. The margin takes up rounding in blending and scaling.
bool Near(Rgb a, Rgb b, int tolerance = 8) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string Show(Rgb c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// Lit pixels (anything but black) and their bounds.
struct Bounds {
    // Starts inside out, so the first lit pixel sets all four sides through min and max. When
    // there is none maxX stays -1, which is what empty() tests. Both ends are inclusive.
    int minX = kWidth, minY = kHeight, maxX = -1, maxY = -1;
    bool empty() const { return maxX < 0; }
};

Bounds LitBounds(const std::vector<std::uint32_t>& pixels) {
    Bounds b;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Rgb c = At(pixels, x, y);
            // The channels must add up to at least 96, so the faint rim of smoothed glyphs does
            // not widen the bounds.
            if (c.r + c.g + c.b < 96) continue;
            b.minX = std::min(b.minX, x);
            b.maxX = std::max(b.maxX, x);
            b.minY = std::min(b.minY, y);
            b.maxY = std::max(b.maxY, y);
        }
    }
    return b;
}

// When the assertion in SetUp fails, GoogleTest skips the test body but still calls TearDown,
// which therefore has to work with a null renderer_.
class VideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dir_ = std::filesystem::temp_directory_path() / ("qb-renderer-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "Sprites");
        renderer_ = SdlVideo::CreateHeadless(kWidth, kHeight);
        ASSERT_NE(renderer_, nullptr);
        renderer_->SetResourceRoot(dir_);
        // Drops anything logged while the renderer was created, so tests that count lines start
        // from none.
        Log::Clear();
    }
    void TearDown() override {
        renderer_.reset();
        std::filesystem::remove_all(dir_);
    }

    // A 20x10 PNG: left half red, right half green.
    void WriteHalvesPng(const std::string& name) {
        // RGBA32 names a byte order, red first in memory on either endianness, and SDL_MapRGBA
        // packs the colours to suit the surface.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 20, 10, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        const SDL_Rect left{0, 0, 10, 10}, right{10, 0, 10, 10};
        SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
        SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 255, 0, 255));
        ASSERT_EQ(IMG_SavePNG(s, (dir_ / "Sprites" / name).string().c_str()), 0);
        SDL_FreeSurface(s);
    }

    // The temporary stream closes at the end of the statement, so the text is written out before a
    // following draw reads the file.
    void WriteFile(const std::string& name, const std::string& text) { std::ofstream(dir_ / "Sprites" / name) << text; }

    std::filesystem::path dir_;
    std::unique_ptr<SdlVideo> renderer_;
};

TEST_F(VideoTest, DrawsPngSpriteCentredAndRotatedCounterClockwise) {
    WriteHalvesPng("halves.png");
    const SpriteId sprite = SpriteId::Of("Sprites/halves.png");
    EXPECT_EQ(SpriteId::Of("Sprites/halves.png"), sprite);
    renderer_->Clear(kBlue);
    renderer_->DrawSprite(sprite, {30, 30}, {20, 10}, 0, kWhite);   // covers x 20..40, y 25..35
    renderer_->DrawSprite(sprite, {80, 40}, {20, 10}, 90, kWhite);  // turned: x 75..85, y 30..50
    const auto pixels = renderer_->ReadPixels();

    const struct {
        int x, y;
        Rgb expected;
    } cases[] = {
        {21, 30, {255, 0, 0}},
        {38, 30, {0, 255, 0}},
        {18, 30, {0, 0, 255}},
        {30, 23, {0, 0, 255}},
        {30, 36, {0, 0, 255}},
        // A quarter turn counter-clockwise brings the left (red) half to the bottom.
        {80, 47, {255, 0, 0}},
        {80, 33, {0, 255, 0}},
        {72, 40, {0, 0, 255}},
        {88, 40, {0, 0, 255}},
    };
    // At y 40 the samples x 72 and 88 would lie inside the unturned box, x 70..90, so blue there
    // shows that the second sprite did turn.
    for (const auto& c : cases) {
        EXPECT_TRUE(Near(At(pixels, c.x, c.y), c.expected))
            << "at " << c.x << "," << c.y << ": " << Show(At(pixels, c.x, c.y));
    }
}

TEST_F(VideoTest, TintMultipliesColourAndAlpha) {
    WriteHalvesPng("halves.png");
    const struct {
        Color tint;
        Rgb expectedRed;  // the red half over a blue background
    } cases[] = {
        {{1, 1, 1, 1}, {255, 0, 0}},
        {{0.5f, 1, 1, 1}, {128, 0, 0}},
        {{1, 1, 1, 0.5f}, {128, 0, 127}},
        {{1, 1, 1, 0}, {0, 0, 255}},
    };
    for (const auto& c : cases) {
        renderer_->Clear(kBlue);
        renderer_->DrawSprite("Sprites/halves.png", {60, 40}, {40, 20}, 0, c.tint);
        // x 45 lies in the red half, which the 40 px wide sprite spreads over x 40..60. At alpha
        // 0.5 half of the red, 128, is laid over the remaining half of the blue background, 127.
        const Rgb got = At(renderer_->ReadPixels(), 45, 40);
        EXPECT_TRUE(Near(got, c.expectedRed, 3))
            << "tint alpha " << c.tint.a << " red " << c.tint.r << ": " << Show(got);
    }
}

TEST_F(VideoTest, SvgIsDrawnFilledToTheRequestedBox) {
    WriteFile("halves.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20">)"
                            R"(<rect x="0" y="0" width="20" height="20" fill="#ff0000"/>)"
                            R"(<rect x="20" y="0" width="20" height="20" fill="#00ff00"/></svg>)");
    const SpriteId sprite = SpriteId::Of("Sprites/halves.svg");
    EXPECT_EQ(renderer_->SpriteSize(sprite), Vec2(40, 20));
    renderer_->Clear(kBlue);
    // The box is not in the document's 2:1 ratio. Keeping the ratio would give 84 x 42, y 19..61,
    // and leave row 61 blue, where the sample at (100, 61) expects green.
    renderer_->DrawSprite(sprite, {60, 40}, {84, 44}, 0, kWhite);  // x 18..102, y 18..62
    const auto pixels = renderer_->ReadPixels();
    EXPECT_TRUE(Near(At(pixels, 19, 40), {255, 0, 0})) << Show(At(pixels, 19, 40));
    // This sample and the next, x 57 and 63, stand on either side of the colour change at x 60.
    EXPECT_TRUE(Near(At(pixels, 57, 40), {255, 0, 0})) << Show(At(pixels, 57, 40));
    EXPECT_TRUE(Near(At(pixels, 63, 40), {0, 255, 0})) << Show(At(pixels, 63, 40));
    EXPECT_TRUE(Near(At(pixels, 100, 61), {0, 255, 0})) << Show(At(pixels, 100, 61));
    EXPECT_TRUE(Near(At(pixels, 16, 40), {0, 0, 255})) << Show(At(pixels, 16, 40));
    EXPECT_TRUE(Near(At(pixels, 60, 64), {0, 0, 255})) << Show(At(pixels, 60, 64));
}

TEST_F(VideoTest, MissingSpriteWarnsOnceAndDrawsNothing) {
    WriteFile("broken.svg", "this is not an svg");
    // One path has no file and the other a file that is not an SVG; both must end the same way.
    for (const std::string path : {"Sprites/none.png", "Sprites/broken.svg"}) {
        Log::Clear();
        renderer_->Clear(kBlue);
        // Three draws, yet the count below expects a single log line naming the path: the failure
        // is reported once, not per draw.
        for (int i = 0; i < 3; ++i)
            renderer_->DrawSprite(path, {60, 40}, {40, 40}, 0, kWhite);
        EXPECT_TRUE(Near(At(renderer_->ReadPixels(), 60, 40), {0, 0, 255})) << path;
        const auto& lines = Log::Lines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.find(path) != std::string::npos; }),
                  1)
            << path;
    }
}

// The image library's rasteriser crashes on documents of about 23000 px a side; they are refused before it sees them.
TEST_F(VideoTest, AnSvgDeclaringAHugeSizeIsRefusedBeforeRasterising) {
    // Closes the svg element that each case's root opens; the two are joined when the file is
    // written.
    const char* kRect = R"(<rect width="10" height="10" fill="#ff0000"/></svg>)";
    // At 96 px an inch, 300in is 28800 px. Without width and height the viewBox gives the size.
    // 1e400 overflows a double and is reported as inf.
    const struct {
        const char* name;
        const char* root;
        const char* size;  // as the warning gives it
    } cases[] = {
        {"pixels", R"(<svg xmlns="http://www.w3.org/2000/svg" width="23200" height="23200">)", "23200 x 23200"},
        {"inches", R"(<svg xmlns="http://www.w3.org/2000/svg" width="300in" height="1in">)", "28800 x 96"},
        {"viewBox only", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40000 10">)", "40000 x 10"},
        {"beyond a double", R"(<svg xmlns="http://www.w3.org/2000/svg" width="1e400" height="10">)", "inf x 10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // c is a reference into the array, so its distance from the start is the case's index.
        // Each case gets a path of its own, so the outcome for one file cannot stand in for
        // another's.
        const std::string path = std::string("Sprites/huge-") + std::to_string(&c - cases) + ".svg";
        // Cuts off the 8 characters of "Sprites/", which WriteFile adds itself.
        WriteFile(path.substr(8), std::string(c.root) + kRect);
        Log::Clear();
        renderer_->Clear(kBlue);
        renderer_->DrawSprite(path, {60, 40}, {40, 40}, 0, kWhite);
        EXPECT_TRUE(Near(At(renderer_->ReadPixels(), 60, 40), {0, 0, 255}));
        // An assertion rather than an expectation, because element 0 is read next. A count of one
        // also shows that nothing else was logged.
        ASSERT_EQ(Log::Lines().size(), 1u);
        EXPECT_EQ(Log::Lines()[0], "Warning: Sprite \"" + path + "\" cannot be loaded: it declares " + c.size +
                                       " px, more than 8192 px a side");
    }
    // Large but within the bound: drawn.
    WriteFile("long.svg", std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="8000" height="10">)") +
                              R"(<rect width="8000" height="10" fill="#ff0000"/></svg>)");
    // 8000 px is just under the 8192 px bound, so the size check must let this document through.
    renderer_->Clear(kBlue);
    renderer_->DrawSprite("Sprites/long.svg", {60, 40}, {40, 40}, 0, kWhite);
    EXPECT_TRUE(Near(At(renderer_->ReadPixels(), 60, 40), {255, 0, 0}));
}

// The headers of raster images that claim sizes no sprite needs; their pixels would take gigabytes.
std::string Crc(std::string_view chunk) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (unsigned char c : chunk) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    crc ^= 0xFFFFFFFF;
    return {static_cast<char>(crc >> 24), static_cast<char>(crc >> 16), static_cast<char>(crc >> 8),
            static_cast<char>(crc)};
}
std::string Big(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
std::string Little(std::uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>(v >> (8 * i));
    return out;
}
// A whole, well-formed 68-byte PNG (IHDR, a small IDAT, IEND) of the given size.
std::string Png(std::uint32_t width, std::uint32_t height) {
    const auto chunk = [](const std::string& type, const std::string& data) {
        return Big(static_cast<std::uint32_t>(data.size())) + type + data + Crc(type + data);
    };
    return std::string("\x89PNG\r\n\x1A\n", 8) +
           chunk("IHDR", Big(width) + Big(height) + std::string("\x08\x06\x00\x00\x00", 5)) +
           chunk("IDAT", std::string("\x78\x9C\x63\x00\x00\x00\x01\x00\x01\x00\x00", 11)) + chunk("IEND", "");
}
std::string Gif(int width, int height) {
    return "GIF89a" + Little(width, 2) + Little(height, 2) + std::string("\x00\x00\x00;", 4);
}
std::string Bmp(int width, int height) {
    return "BM" + Little(70, 4) + Little(0, 4) + Little(54, 4) + Little(40, 4) + Little(width, 4) +
           Little(static_cast<std::uint32_t>(height), 4) + Little(1, 2) + Little(32, 2) + std::string(24, '\0');
}
std::string Jpeg(int width, int height) {
    // Start of image, an APP0 segment to pass over, then a baseline frame header.
    return std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20) +
           std::string("\xFF\xC0\x00\x11\x08", 5) + Big(height).substr(2) + Big(width).substr(2) +
           std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
}
std::string WebP(int width, int height) {
    return "RIFF" + Little(30, 4) + "WEBPVP8X" + Little(10, 4) + Little(0, 4) + Little(width - 1, 3) +
           Little(height - 1, 3);
}

TEST(RasterSize, ReadsTheSizeEachFormatDeclares) {
    const struct {
        std::string name, bytes;
        long long width, height;
    } cases[] = {
        {"png", Png(32768, 32768), 32768, 32768}, {"gif", Gif(60000, 7), 60000, 7}, {"bmp", Bmp(40000, 10), 40000, 10},
        {"bmp top-down", Bmp(12, -34), 12, 34},   {"jpeg", Jpeg(9000, 8), 9000, 8}, {"webp", WebP(10000, 3), 10000, 3},
    };
    for (const auto& c : cases) {
        const auto size = RasterSize::Declared(c.bytes);
        ASSERT_TRUE(size) << c.name;
        EXPECT_EQ(size->width, c.width) << c.name;
        EXPECT_EQ(size->height, c.height) << c.name;
    }
    EXPECT_EQ(Png(32768, 32768).size(), 68u);
    for (const std::string& bad :
         {std::string(), std::string("\x89PNG\r\n\x1A\n", 8), std::string("\xFF\xD8\xFF\xD9", 4), std::string("GIF8"),
          std::string("P6 1 1 255\n\0\0\0")})
        EXPECT_FALSE(RasterSize::Declared(bad)) << bad;
}

TEST_F(VideoTest, ARasterDeclaringAHugeSizeIsRefusedBeforeDecoding) {
    const struct {
        const char* file;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"huge.png", Png(32768, 32768), "it declares 32768 x 32768 px, more than 8192 px a side"},
        {"wide.png", Png(8193, 1), "it declares 8193 x 1 px, more than 8192 px a side"},
        {"huge.gif", Gif(60000, 60000), "it declares 60000 x 60000 px, more than 8192 px a side"},
        {"huge.bmp", Bmp(40000, -10), "it declares 40000 x 10 px, more than 8192 px a side"},
        {"huge.jpg", Jpeg(9000, 9000), "it declares 9000 x 9000 px, more than 8192 px a side"},
        {"huge.webp", WebP(10000, 10000), "it declares 10000 x 10000 px, more than 8192 px a side"},
        {"picture.ppm", "P6 1 1 255\n\0\0\0", "not a PNG, JPEG, GIF, BMP or WebP image"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        WriteFile(c.file, c.bytes);
        Log::Clear();
        renderer_->Clear(kBlue);
        renderer_->DrawSprite(std::string("Sprites/") + c.file, {60, 40}, {40, 40}, 0, kWhite);
        EXPECT_TRUE(Near(At(renderer_->ReadPixels(), 60, 40), {0, 0, 255}));
        ASSERT_EQ(Log::Lines().size(), 1u);
        EXPECT_EQ(Log::Lines()[0],
                  std::string("Warning: Sprite \"Sprites/") + c.file + "\" cannot be loaded: " + c.why);
    }
}

TEST(SvgSize, ReadsTheRootElementsDeclaredSize) {
    // An inch counts as 96 px, so 72pt and 2.54cm both give 96. A percentage or a zero falls back
    // to the viewBox, whose numbers may be parted by spaces or commas. Neither stroke-width nor an
    // svgx element may be taken for the real width or root, and a document that declares no size
    // gives 0, 0.
    const struct {
        const char* document;
        Vec2 size;
    } cases[] = {
        {R"(<?xml version="1.0"?><svg width="145.6" height="92.1" viewBox="0 0 10 10"><rect/></svg>)", {145.6, 92.1}},
        {R"(<svg viewBox="0 0 150 196">)", {150, 196}},
        {R"(<svg viewBox="0,0,150,196" width="100%" height="0">)", {150, 196}},
        {R"(<svg width='72pt' height = "2.54cm" >)", {96, 96}},
        {R"(<svg stroke-width="99999" width="10px" height="20">)", {10, 20}},
        {R"(<svgx width="99999"/><svg width="5" height="6">)", {5, 6}},
        {R"(<svg>)", {0, 0}},
        {"no svg at all", {0, 0}},
    };
    for (const auto& c : cases) {
        const Vec2 size = SvgSize::Declared(c.document);
        EXPECT_NEAR(size.x, c.size.x, 1e-6) << c.document;
        EXPECT_NEAR(size.y, c.size.y, 1e-6) << c.document;
    }
}

TEST_F(VideoTest, SavesThePngOfTheFrame) {
    renderer_->Clear(kBlue);
    // The arguments are centre and size, so this covers 0..20 both ways: (5, 5) is inside and (30,
    // 30) outside.
    renderer_->DrawRect({10, 10}, {20, 20}, 0, {1, 1, 0, 1});
    const auto file = dir_ / "shot.png";
    ASSERT_TRUE(renderer_->SavePng(file));
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    ASSERT_NE(loaded, nullptr);
    // The format of a loaded surface depends on the file. Converting fixes it at four bytes a
    // pixel, red first, which is how the lambda below reads it.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, kWidth);
    EXPECT_EQ(rgba->h, kHeight);
    const auto* bytes = static_cast<const Uint8*>(rgba->pixels);
    const auto pixel = [&](int x, int y) {
        // Rows are pitch bytes apart, which can be more than w * 4.
        const Uint8* p = bytes + y * rgba->pitch + x * 4;
        return Rgb{p[0], p[1], p[2]};
    };
    EXPECT_TRUE(Near(pixel(5, 5), {255, 255, 0}));
    EXPECT_TRUE(Near(pixel(30, 30), {0, 0, 255}));
    SDL_FreeSurface(rgba);
    // The folder does not exist, and saving must report that through its return value rather than
    // by throwing.
    EXPECT_FALSE(renderer_->SavePng(dir_ / "no-such-folder" / "shot.png"));
}

TEST(RichTextTest, ParsesTagsIntoRuns) {
    constexpr Color base{0.5f, 0.5f, 0.5f, 1};
    constexpr Color red{1, 0, 0, 1};
    // The alpha in the tags is hexadecimal 80, which is 128 of 255.
    constexpr Color halfGreen{0, 1, 0, 128 / 255.0f};
    constexpr Color orange{1, 165 / 255.0f, 0, 1};
    // In a run the first flag is bold and the second says that the colour came from a tag. Closing
    // a colour returns to the enclosing one, so the second r is red again after the nested green.
    // An unknown tag, an unknown colour or a stray closing tag stays in the text, and an unclosed
    // tag holds to the end. Pieces of equal style join into one run, as in "ab". Inside noparse,
    // tags are plain text, but the style around them still applies.
    const struct {
        std::string text;
        std::vector<TextRun> expected;
    } cases[] = {
        {"plain", {{"plain", base, false, false}}},
        {"a <b>bold</b> b", {{"a ", base, false, false}, {"bold", base, true, false}, {" b", base, false, false}}},
        {"<color=red>x</color>", {{"x", red, false, true}}},
        {"<color=RED>x</color>", {{"x", red, false, true}}},
        {"<color=\"orange\">x</color>", {{"x", orange, false, true}}},
        {"<color=#FF0000>x</color><color=#00ff0080>y</color>",
         {{"x", red, false, true}, {"y", halfGreen, false, true}}},
        {"<color=red>r<color=#00FF0080>g<b>B</b></color>r</color>n",
         {{"r", red, false, true},
          {"g", halfGreen, false, true},
          {"B", halfGreen, true, true},
          {"r", red, false, true},
          {"n", base, false, false}}},
        {"<i>x</i> <size=3>", {{"<i>x</i> <size=3>", base, false, false}}},
        {"<color=nope>x</color>", {{"<color=nope>x</color>", base, false, false}}},
        {"</b>x<b>y", {{"</b>x", base, false, false}, {"y", base, true, false}}},
        {"1 < 2 > 0", {{"1 < 2 > 0", base, false, false}}},
        {"a<b></b>b", {{"ab", base, false, false}}},
        {"<b>a<noparse><b>x</b></noparse></b>", {{"a<b>x</b>", base, true, false}}},
        {"<noparse><color=red>open", {{"<color=red>open", base, false, false}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseRichText(c.text, base), c.expected) << c.text;
}

TEST_F(VideoTest, AScrollViewDrawsItsChildrenOnlyInsideItsViewport) {
    WriteFile("white.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8" viewBox="0 0 8 8">)"
                           R"(<rect width="8" height="8" fill="#ffffff"/></svg>)");
    test::SceneHarness h;
    // The black background lets the brightness test below tell the white sprites from it.
    h.Add("Camera")->Add<Camera>()->background = {0, 0, 0, 1};
    SceneObject* canvas = h.Add("Canvas");
    canvas->Add<Canvas>()->referenceSize = {kWidth, kHeight};  // one unit a pixel
    SceneObject* list = h.Add("List", canvas);
    list->Add<LayoutRect>()->size = {40, 40};  // output x 40..80, y 20..60
    SceneObject* content = h.Add("Content", list);
    list->Add<ScrollRect>()->content = content;
    // Centred on the list at (60, 40), a 100 x 100 row would cover x 10..110 and run past the top
    // and bottom, so the bounds measured below are those of the clip.
    auto* image = h.Add("Row", content)->Add<Image>();
    image->SetSprite("Sprites/white.svg");
    image->size = {100, 100};
    SceneObject* after = h.Add("After", canvas);  // drawn after the list: not clipped
    // 60 - 55 puts the dot's centre at x 5, well outside the list's viewport.
    after->localPosition = {-55, 0};
    auto* dot = after->Add<Image>();
    dot->SetSprite("Sprites/white.svg");
    dot->size = {4, 4};

    SceneRenderer::Draw(h.scene(), *renderer_);
    const auto pixels = renderer_->ReadPixels();
    Bounds inList;
    // Columns below 10 are left out because the dot at x 3..7 would otherwise widen the bounds.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 10; x < kWidth; ++x)
            if (At(pixels, x, y).r > 128) {
                inList.minX = std::min(inList.minX, x), inList.maxX = std::max(inList.maxX, x);
                inList.minY = std::min(inList.minY, y), inList.maxY = std::max(inList.maxY, y);
            }
    // The viewport's far edges are exclusive: x 40..80 lights pixels 40 to 79.
    EXPECT_EQ(inList.minX, 40);
    EXPECT_EQ(inList.maxX, 79);
    EXPECT_EQ(inList.minY, 20);
    EXPECT_EQ(inList.maxY, 59);
    // The dot is visible, so the list's clip ended with the list.
    EXPECT_GT(At(pixels, 5, 40).r, 128);
}

TEST_F(VideoTest, ABestFitLabelShrinksALineTooWideForItsBox) {
    ASSERT_TRUE(renderer_->hasFonts()) << "DejaVu fonts missing: install fonts-dejavu-core";
    // The pass without fitting shows that the text really is too wide; only then does the fitted
    // pass prove anything.
    for (const bool fit : {false, true}) {
        test::SceneHarness h;
        h.Add("Camera")->Add<Camera>()->background = {0, 0, 0, 1};
        SceneObject* canvas = h.Add("Canvas");
        canvas->Add<Canvas>()->referenceSize = {kWidth, kHeight};
        auto* label = h.Add("Name", canvas)->Add<TextLabel>();
        label->text = "WWWWWWWWWW";
        label->fontSize = 20;
        label->size = {40, 30};
        label->color = kWhite;
        label->bestFit = fit;
        SceneRenderer::Draw(h.scene(), *renderer_);
        const Bounds b = LitBounds(renderer_->ReadPixels());
        // With no lit pixel minX is 120 and maxX is -1, so the limits for the fitted case would
        // hold even if no text had been drawn.
        ASSERT_FALSE(b.empty());
        if (fit) {
            EXPECT_GE(b.minX, 40);
            EXPECT_LE(b.maxX, 80);
        } else {
            // The word has no space to break at, so unfitted it spreads over more than twice the
            // width of its 40 px box.
            EXPECT_GT(b.maxX - b.minX, 80);
        }
    }
}

TEST(RichTextTest, PlainTextShowsEveryTagAsTyped) {
    // The cases with noparse tags would break an escape that merely wrapped the text in such a
    // pair, since their own closing tag would end it early. The last text holds two-byte UTF-8
    // characters, which must come through byte for byte.
    for (const std::string text : {"<b>Ann</b>", "<color=red>x", "a<noparse>b</noparse>c", "</noparse><b>", "1 < 2",
                                   "Zo\xC3\xAB \xC2\xA6 Tuk"}) {
        // A round trip: PlainText escapes the text, and the parser must give it back unchanged as
        // one run without style.
        const auto runs = ParseRichText(PlainText(text), kWhite, false);
        ASSERT_EQ(runs.size(), 1u) << text;
        EXPECT_EQ(runs[0].text, text);
        EXPECT_FALSE(runs[0].bold || runs[0].colored) << text;
    }
}

TEST_F(VideoTest, ClipLimitsDrawingToItsRectangle) {
    renderer_->Clear({0, 0, 0, 1});
    // Left, top, width and height, not two corners: x 10..39 and y 20..59 stay open to drawing.
    const PixelRect clip{10, 20, 30, 40};
    renderer_->SetClip(&clip);
    // Covers the whole 120 x 80 output, so the lit bounds are the clip's own.
    renderer_->DrawRect({60, 40}, {120, 80}, 0, kWhite);
    Bounds b = LitBounds(renderer_->ReadPixels());
    EXPECT_EQ(b.minX, 10);
    EXPECT_EQ(b.maxX, 39);
    EXPECT_EQ(b.minY, 20);
    EXPECT_EQ(b.maxY, 59);
    // A null clip opens the whole output again, and the same rectangle must then reach its edges.
    renderer_->SetClip(nullptr);
    renderer_->DrawRect({60, 40}, {120, 80}, 0, kWhite);
    b = LitBounds(renderer_->ReadPixels());
    EXPECT_EQ(b.minX, 0);
    EXPECT_EQ(b.maxY, kHeight - 1);
}

TEST_F(VideoTest, TextIsAlignedInsideItsBox) {
    ASSERT_TRUE(renderer_->hasFonts()) << "DejaVu fonts missing: install fonts-dejavu-core";
    // Box x 10..110, y 10..70.
    const struct {
        TextAlign align;
        int left, right;  // expected range of the glyphs' left edge, or right edge (-1: centred)
        int top, bottom;  // same vertically
    } cases[] = {
        {TextAlign::TopLeft, 10, -1, 10, -1},      {TextAlign::TopRight, -1, 110, 10, -1},
        {TextAlign::MiddleCenter, -1, -1, -1, -1}, {TextAlign::BottomLeft, 10, -1, -1, 70},
        {TextAlign::BottomCenter, -1, -1, -1, 70},
    };
    for (const auto& c : cases) {
        renderer_->Clear({0, 0, 0, 1});
        // HIH is symmetric, so when the line is centred its lit pixels are centred on the box too.
        renderer_->DrawText("HIH", {60, 40}, {100, 60}, 20, kWhite, c.align, false);
        const Bounds b = LitBounds(renderer_->ReadPixels());
        ASSERT_FALSE(b.empty());
        const int align = static_cast<int>(c.align);
        // The 3 px allow for the small space a font leaves beside a letter.
        if (c.left >= 0) {
            EXPECT_NEAR(b.minX, c.left, 3) << align;
        }
        if (c.right >= 0) {
            EXPECT_NEAR(b.maxX, c.right, 3) << align;
        }
        if (c.left < 0 && c.right < 0) {
            EXPECT_NEAR((b.minX + b.maxX) / 2.0, 60, 2) << align;
        }
        // Capitals sit below the line's top (ascent above cap height) and above its bottom (descent).
        if (c.top >= 0) {
            EXPECT_TRUE(b.minY >= c.top && b.minY <= c.top + 8) << align << " top " << b.minY;
        }
        if (c.bottom >= 0) {
            EXPECT_TRUE(b.maxY <= c.bottom && b.maxY >= c.bottom - 8) << align << " bottom " << b.maxY;
        }
        // Looser than the horizontal check, because capitals fill only the part of the line above
        // the baseline and so sit a little off its middle.
        if (c.top < 0 && c.bottom < 0) {
            EXPECT_NEAR((b.minY + b.maxY) / 2.0, 40, 4) << align;
        }
    }
}

// Letters DejaVu Sans lacks come from the fallback font: two different ones draw differently (as missing letters
// they would both be the same box), with the Latin text around them in place.
TEST_F(VideoTest, LettersTheGameFontLacksAreDrawnInTheFallbackFont) {
    ASSERT_TRUE(renderer_->hasFonts());
    const struct {
        const char* a;
        const char* b;
    } cases[] = {{"\u5C71", "\u7530"}, {"\uAE40", "\uBBFC"}, {"\u3042", "\u30AB"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a);
        renderer_->Clear({0, 0, 0, 1});
        renderer_->DrawText(c.a, {60, 40}, {100, 60}, 30, kWhite, TextAlign::MiddleCenter, false);
        const auto first = renderer_->ReadPixels();
        renderer_->Clear({0, 0, 0, 1});
        renderer_->DrawText(c.b, {60, 40}, {100, 60}, 30, kWhite, TextAlign::MiddleCenter, false);
        EXPECT_NE(first, renderer_->ReadPixels());
        EXPECT_FALSE(LitBounds(first).empty());
        // Mixed with Latin letters, the line is as wide as its two parts.
        const float mixed = renderer_->MeasureText(std::string("Ab") + c.a, 30).x;
        EXPECT_NEAR(mixed, renderer_->MeasureText("Ab", 30).x + renderer_->MeasureText(c.a, 30).x, 1);
        EXPECT_GT(renderer_->MeasureText(c.a, 30).x, 20) << "a full-width letter";
    }
    EXPECT_EQ(Log::Lines().size(), 0u) << "no warning of a missing fallback font";
}

TEST_F(VideoTest, TextTakesTagColoursAndTheBaseColour) {
    ASSERT_TRUE(renderer_->hasFonts()) << "DejaVu fonts missing: install fonts-dejavu-core";
    renderer_->Clear({0, 0, 0, 1});
    // The two boxes are x 5..55 and 65..115, so column 60 divides the texts. The first must show
    // the tag's red instead of its white base colour; the second has no tag and takes its green
    // from the base.
    renderer_->DrawText("<color=red>III</color>", {30, 40}, {50, 60}, 30, kWhite, TextAlign::MiddleCenter, false);
    renderer_->DrawText("III", {90, 40}, {50, 60}, 30, {0, 1, 0, 1}, TextAlign::MiddleCenter, false);
    const auto pixels = renderer_->ReadPixels();
    int red = 0, green = 0, other = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Rgb c = At(pixels, x, y);
            // Leaves out the background and the dimmer part of the smoothed rims.
            if (c.r + c.g + c.b < 200) continue;
            if (x < 60 && c.r > 200 && c.g == 0 && c.b == 0) {
                ++red;
            } else if (x >= 60 && c.g > 200 && c.r == 0 && c.b == 0) {
                ++green;
            } else {
                // White or mixed pixels end up here, as does either colour on the wrong side. The
                // channels a text does not use must be exactly 0.
                ++other;
            }
        }
    }
    EXPECT_GT(red, 30);
    EXPECT_GT(green, 30);
    EXPECT_EQ(other, 0);
}

TEST_F(VideoTest, TextWrapsToTheBoxAndHonoursNewLines) {
    ASSERT_TRUE(renderer_->hasFonts()) << "DejaVu fonts missing: install fonts-dejavu-core";
    const float oneLine = renderer_->MeasureText("x", 20).y;
    // The height of a line and the step to the next are measured rather than assumed, so the check
    // does not depend on the font's exact metrics: three lines must be oneLine + 2 * lineSkip
    // high.
    const float lineSkip = renderer_->MeasureText("x\nx", 20).y - oneLine;
    ASSERT_GT(lineSkip, 15);
    const float wordsWidth = renderer_->MeasureText("alpha beta", 20).x;
    // A wrap width of 0 means no wrapping. At 1 no word fits, yet each gets a single line instead
    // of being split. An empty line counts as a line. Tags take no room, but bold letters are
    // wider, hence the extra 20 px in the last case.
    const struct {
        std::string text;
        float wrapWidth;
        int lines;
    } cases[] = {
        {"alpha beta gamma", 0, 1}, {"alpha beta gamma", wordsWidth, 2},
        {"alpha beta gamma", 1, 3}, {"alpha\nbeta gamma", 0, 2},
        {"alpha\n\nbeta", 0, 3},    {"<b>alpha</b> <color=red>beta</color> gamma", wordsWidth + 20, 2},
    };
    for (const auto& c : cases) {
        const Vec2 size = renderer_->MeasureText(c.text, 20, c.wrapWidth);
        EXPECT_FLOAT_EQ(size.y, oneLine + lineSkip * (c.lines - 1)) << c.text << " in " << c.wrapWidth;
        // At width 1 the words stick out of the box, and at 0 there is no limit to check.
        if (c.wrapWidth > 1) {
            EXPECT_LE(size.x, c.wrapWidth) << c.text;
        }
    }
    EXPECT_GT(renderer_->MeasureText("<b>alpha</b>", 20).x, renderer_->MeasureText("alpha", 20).x);
}

// Documents for the raster cache: shapes with soft edges, and uniform squares opaque and not.
constexpr const char* kShapesSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20">)"
    R"(<rect x="0" y="0" width="20" height="20" fill="#ff0000"/><circle cx="30" cy="10" r="9" fill="#00ff00"/></svg>)";
constexpr const char* kOpaqueSquareSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)"
    R"(<polygon points="0,0 64,0 64,64 0,64" fill="#204060"/></svg>)";
// Half-transparent white, so the background shows through the raster's own alpha as well as the
// tint's.
constexpr const char* kClearSquareSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)"
    R"(<polygon points="0,0 64,0 64,64 0,64" fill="#ffffff" fill-opacity="0.5"/></svg>)";

// The frame SDL draws for one scaled sprite, as the cache did before it kept copies and fills: the document
// rasterised at the drawn size rounded up to 8 pixels, scaled onto the target.
std::vector<std::uint32_t> ScaledBySdl(const std::string& svg, Vec2 centre, Vec2 size, Color tint, Color background) {
    // The software renderer draws straight into this surface, so the surface must outlive it.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* natural = IMG_LoadSVG_RW(rw);
    SDL_RWclose(rw);
    // Adding 7 before the whole-number division rounds up to the next multiple of 8: 83.4 x 41.9
    // is first raised to 84 x 42 and then gives a box of 88 x 48.
    const int bw = (static_cast<int>(std::ceil(std::fabs(size.x))) + 7) / 8 * 8;
    const int bh = (static_cast<int>(std::ceil(std::fabs(size.y))) + 7) / 8 * 8;
    // Picks the side that needs the greater enlargement, so the raster covers the box both ways.
    // For a 40 x 20 document and a box of 88 x 48, 48 / 20 = 2.4 beats 88 / 40 = 2.2, and height
    // 48 brings a width of 96.
    const bool byHeight = static_cast<float>(bh) / natural->h > static_cast<float>(bw) / natural->w;
    SDL_FreeSurface(natural);
    // The first stream has been read and closed, so the document is opened afresh. Passing 0 for
    // the other side makes SDL_image keep the proportions.
    rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* raster = IMG_LoadSizedSVG_RW(rw, byHeight ? 0 : bw, byHeight ? bh : 0);
    SDL_RWclose(rw);
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, raster);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    // Adding 0.5 before the cut to a whole number rounds to the nearest step, so 0.5 becomes 128.
    // Clamping first keeps the conversion within a byte.
    const auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    SDL_SetTextureColorMod(t, byte(tint.r), byte(tint.g), byte(tint.b));
    SDL_SetTextureAlphaMod(t, byte(tint.a));
    SDL_SetRenderDrawColor(r, byte(background.r), byte(background.g), byte(background.b), 255);
    SDL_RenderClear(r);
    const SDL_FRect dst{static_cast<float>(centre.x - size.x * 0.5), static_cast<float>(centre.y - size.y * 0.5),
                        static_cast<float>(size.x), static_cast<float>(size.y)};
    SDL_RenderCopyF(r, t, nullptr, &dst);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    // Asks for the packing that At unpacks, not the target's own ARGB order, so the result can be
    // compared with ReadPixels value by value.
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA8888, pixels.data(), kWidth * 4);
    // The texture belongs to the renderer and the renderer draws into target, so they are released
    // in that order.
    SDL_DestroyTexture(t);
    SDL_FreeSurface(raster);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
    return pixels;
}

TEST_F(VideoTest, CopiesAndFillsGiveThePixelsOfTheScaledRaster) {
    // Drawn three frames running: the first scales the raster, the second makes a copy at the drawn size, the third
    // draws the copy; uniform squares are fills or tiles from the start. Every frame must be SDL's own.
    WriteFile("shapes.svg", kShapesSvg);
    WriteFile("opaque.svg", kOpaqueSquareSvg);
    WriteFile("clear.svg", kClearSquareSvg);
    const struct {
        const char* svg;
        const char* file;
        Vec2 centre, size;
        Color tint;
    } cases[] = {
        {kShapesSvg, "shapes.svg", {60.3, 40.7}, {83.4, 41.9}, kWhite},
        {kShapesSvg, "shapes.svg", {20.5, 10.2}, {97.1, 49.3}, {1, 0.8f, 0.9f, 0.6f}},  // partly off the output
        {kOpaqueSquareSvg, "opaque.svg", {60, 40}, {300.5, 222.2}, {1, 1, 1, 0.6f}},    // a dim over everything
        {kOpaqueSquareSvg, "opaque.svg", {30.2, 50.9}, {41.3, 17.7}, {0.5f, 1, 0.3f, 1}},
        {kClearSquareSvg, "clear.svg", {70.1, 30.6}, {90.4, 70.3}, kWhite},
        {kClearSquareSvg, "clear.svg", {70.1, 30.6}, {90.4, 70.3}, {1, 1, 1, 0.4f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.size.x) + "x" + std::to_string(c.size.y));
        // One reference serves all three frames. It needs the same background as the Clear below,
        // since translucent sprites mix with it.
        const auto expected = ScaledBySdl(c.svg, c.centre, c.size, c.tint, kBlue);
        const SpriteId sprite = SpriteId::Of(std::string("Sprites/") + c.file);
        for (int frame = 0; frame < 3; ++frame) {
            renderer_->Clear(kBlue);
            renderer_->DrawSprite(sprite, c.centre, c.size, 0, c.tint);
            const auto got = renderer_->ReadPixels();
            long differ = 0;
            // Whole pixel values are compared, alpha included and without tolerance, so a
            // difference of one step in one channel counts.
            for (std::size_t i = 0; i < got.size(); ++i)
                differ += got[i] != expected[i];
            EXPECT_EQ(differ, 0) << "frame " << frame;
        }
    }
}

TEST_F(VideoTest, SpriteSizesAreTheDocumentsOwn) {
    // Read from the files rather than from a raster: they must be what SDL_image makes of each document.
    renderer_->SetResourceRoot(QUOBBLE_RESOURCES_DIR);
    int checked = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::filesystem::path(QUOBBLE_RESOURCES_DIR) / "Sprites")) {
        if (entry.path().extension() != ".svg") continue;
        SDL_Surface* natural = IMG_Load(entry.path().string().c_str());
        ASSERT_NE(natural, nullptr) << entry.path();
        // Sprite ids are paths relative to the resource root, so the leading Sprites folder stays
        // in the path.
        const std::string path = std::filesystem::relative(entry.path(), QUOBBLE_RESOURCES_DIR).string();
        EXPECT_EQ(renderer_->SpriteSize(SpriteId::Of(path)), Vec2(natural->w, natural->h)) << path;
        SDL_FreeSurface(natural);
        ++checked;
    }
    // If no document were found, the loop would pass without having tested anything.
    EXPECT_GT(checked, 0);
}

TEST_F(VideoTest, RastersAreMadeForTheSizesAFrameSettlesOn) {
    // A sprite placed at 80x40, first drawn small, grown over six frames, then held at 60x30. Headless, every size
    // drawn gets its raster; in a window, the placed one, the first drawn, the one the growth settles on (once it has
    // held that size a while) and, of those it grew through, only one every kHoldFrames frames while the texture
    // standing in is far from the drawn size.
    WriteFile("shapes.svg", kShapesSvg);
    const SpriteId sprite = SpriteId::Of("Sprites/shapes.svg");
    const struct {
        bool interactive;
        std::vector<Vec2> rasters;
    } cases[] = {
        {false, {{16, 8}, {24, 16}, {32, 16}, {40, 24}, {56, 32}, {64, 32}}},
        {true, {{80, 40}, {16, 8}, {56, 32}, {64, 32}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interactive ? "window" : "headless");
        auto video = SdlVideo::CreateHeadless(kWidth, kHeight);
        ASSERT_NE(video, nullptr);
        video->SetResourceRoot(dir_);
        video->SetInteractive(c.interactive);
        video->Clear(kBlue);
        video->PrepareSprite(sprite, {80, 40}, false);
        std::vector<double> widths{10, 20, 30, 40, 50};
        widths.insert(widths.end(), SpriteCache::kHoldFrames + 2, 60.0);
        for (double w : widths) {
            video->Clear(kBlue);
            video->DrawSprite(sprite, {60, 40}, {w, w / 2}, 0, kWhite);
            // Something shows every frame, the raster of its own size or a stand-in.
            EXPECT_FALSE(Near(At(video->ReadPixels(), 60 - static_cast<int>(w / 4), 40), {0, 0, 255})) << w;
        }
        // In any order: what comes from the background comes when it is done.
        const auto byWidth = [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
        std::vector<Vec2> got = video->sprites().RasterSizes(sprite), want = c.rasters;
        std::sort(got.begin(), got.end(), byWidth);
        std::sort(want.begin(), want.end(), byWidth);
        EXPECT_EQ(got, want);
    }
}

// A cache over its budget keeps what the last two frames drew and drops the rest; a raster that has just come from
// the background is among what it keeps, so a sprite gets crisp however full the cache is. Its stand-in (a small
// raster made at once, scaled up) blurs the two-pixel stripes; its own raster shows them.
TEST_F(VideoTest, ARasterThatComesWhileTheCacheIsFullIsDrawn) {
    std::string stripes = R"(<svg xmlns="http://www.w3.org/2000/svg" width="240" height="160" viewBox="0 0 240 160">)"
                          R"(<rect width="240" height="160" fill="#ffffff"/>)";
    for (int x = 0; x < 240; x += 4)
        stripes += R"(<rect x=")" + std::to_string(x) + R"(" width="2" height="160" fill="#ff0000"/>)";
    WriteFile("stripes.svg", stripes + "</svg>");
    const SpriteId sprite = SpriteId::Of("Sprites/stripes.svg");
    auto video = SdlVideo::CreateHeadless(kWidth, kHeight);
    ASSERT_NE(video, nullptr);
    video->SetResourceRoot(dir_);
    video->SetInteractive(true);
    video->sprites().SetMemoryBudget(1);
    // The sprite's left edge at -60: a red stripe covers x 0 and 1, white x 2 and 3.
    const auto crisp = [&] {
        video->Clear(kBlue);
        video->DrawSprite(sprite, {60, 40}, {240, 160}, 0, kWhite);
        const std::vector<std::uint32_t> pixels = video->ReadPixels();
        return Near(At(pixels, 1, 40), {255, 0, 0}) && Near(At(pixels, 2, 40), {255, 255, 255});
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool shown = false;
    while (!shown && std::chrono::steady_clock::now() < deadline) {
        shown = crisp();
        if (!shown) std::this_thread::yield();
    }
    ASSERT_TRUE(shown) << "the sprite's own raster was never drawn";
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(crisp()) << i;
}

TEST_F(VideoTest, RastersStayWithinTheirMemoryBudget) {
    WriteFile("shapes.svg", kShapesSvg);
    const SpriteId sprite = SpriteId::Of("Sprites/shapes.svg");
    constexpr std::size_t kBudget = 40000;  // a few rasters of this size
    renderer_->sprites().SetMemoryBudget(kBudget);
    // Rounded up to multiples of 8, the twenty sizes come to six, from 64 x 32 to 104 x 56. At
    // four bytes a pixel even the smallest takes 8192 bytes, so together they go well past the
    // budget.
    for (int i = 0; i < 20; ++i) {
        renderer_->Clear(kBlue);
        renderer_->DrawSprite(sprite, {60, 40}, {60.0 + i * 2, 30.0 + i}, 0, kWhite);
    }
    // What the last two frames drew stays; once nothing is drawn, the rest goes down to the budget.
    for (int i = 0; i < 2; ++i)
        renderer_->Clear(kBlue);
    // Two clears with no drawing between them have gone by, so no raster counts as recently drawn
    // and the limit applies in full.
    EXPECT_LE(renderer_->sprites().bytes(), kBudget);
    // Trimming must stop once the budget is met, not empty the cache.
    EXPECT_GT(renderer_->sprites().bytes(), 0u);
    renderer_->DrawSprite(sprite, {60, 40}, {60, 30}, 0, kWhite);  // made again when it is wanted again
    // The sprite covers x 30..90 here, so x 45 is in its red half.
    EXPECT_TRUE(Near(At(renderer_->ReadPixels(), 45, 40), {255, 0, 0}));
}

}  // namespace
}  // namespace qb
