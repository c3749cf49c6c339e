/*
 * Draws sprites, rectangles and rich text through SDL, on a window or on a surface in memory.
 * Sprites are loaded when first needed and addressed by handle, and SVGs get one texture per size
 * bucket. Text goes through ParseRichText and Layout into glyph textures that CachedLayout keeps
 * between frames. A frame is Clear, then the draw calls, then Present, which advances the frame
 * counter. That counter stamps cached textures on use, so the trim methods can drop the ones
 * unused for longest.
 */
#include "Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>

#include "Log.h"

namespace qb {

namespace {

// Pixel rectangles from the engine's double-precision coordinates.
SDL_FRect FRect(double x, double y, double w, double h) {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)};
}

// Adding 0.5 rounds to the nearest byte, so 0.5 becomes 128. The clamp comes first because
// converting an out-of-range float to a byte is undefined.
Uint8 ToByte(float v) {
    return static_cast<Uint8>(Clamp01(v) * 255.0f + 0.5f);
}

// Red takes the top byte and alpha the lowest, the layout kNamedColors, Unpack and SetMod share.
// Opaque red is 0xFF0000FF.
std::uint32_t Pack(Color c) {
    return static_cast<std::uint32_t>(ToByte(c.r)) << 24 | static_cast<std::uint32_t>(ToByte(c.g)) << 16 |
           static_cast<std::uint32_t>(ToByte(c.b)) << 8 | ToByte(c.a);
}

Color Unpack(std::uint32_t rgba) {
    return {static_cast<float>(rgba >> 24) / 255.0f, static_cast<float>((rgba >> 16) & 0xFF) / 255.0f,
            static_cast<float>((rgba >> 8) & 0xFF) / 255.0f, static_cast<float>(rgba & 0xFF) / 255.0f};
}

// SDL multiplies the texture by these values, so white with full alpha leaves it as loaded.
void SetMod(SDL_Texture* texture, std::uint32_t mod) {
    SDL_SetTextureColorMod(texture, mod >> 24, (mod >> 16) & 0xFF, (mod >> 8) & 0xFF);
    SDL_SetTextureAlphaMod(texture, mod & 0xFF);
}

struct NamedColor {
    std::string_view name;
    std::uint32_t rgba;
};

// The web colour table, which rich-text authors already know.
constexpr NamedColor kNamedColors[] = {
    {"aqua", 0x00FFFFFF},    {"black", 0x000000FF},    {"blue", 0x0000FFFF},      {"brown", 0xA52A2AFF},
    {"cyan", 0x00FFFFFF},    {"darkblue", 0x0000A0FF}, {"fuchsia", 0xFF00FFFF},   {"gray", 0x808080FF},
    {"green", 0x008000FF},   {"grey", 0x808080FF},     {"lightblue", 0xADD8E6FF}, {"lime", 0x00FF00FF},
    {"magenta", 0xFF00FFFF}, {"maroon", 0x800000FF},   {"navy", 0x000080FF},      {"olive", 0x808000FF},
    {"orange", 0xFFA500FF},  {"pink", 0xFFC0CBFF},     {"purple", 0x800080FF},    {"red", 0xFF0000FF},
    {"silver", 0xC0C0C0FF},  {"teal", 0x008080FF},     {"white", 0xFFFFFFFF},     {"yellow", 0xFFFF00FF},
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // Sizes are compared first because std::equal gets no end for b. The unsigned char casts
    // matter as std::tolower is undefined for negative values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

const std::array<std::filesystem::path, 5> kSystemFontDirs = {
    "/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
    "/usr/share/fonts/dejavu-sans-fonts", "/usr/local/share/fonts"};

// Tries the resource root's Fonts folder before the system ones. On failure the path is empty and
// searched lists the folders tried, for the error message.
std::filesystem::path FindFont(const std::filesystem::path& root, const char* name, std::string& searched) {
    std::vector<std::filesystem::path> dirs;
    if (!root.empty()) dirs.push_back(root / "Fonts");
    dirs.insert(dirs.end(), kSystemFontDirs.begin(), kSystemFontDirs.end());
    searched.clear();
    for (const auto& dir : dirs) {
        std::error_code ec;
        // With an error_code, a folder that can't be read counts as a miss instead of throwing.
        if (std::filesystem::is_regular_file(dir / name, ec)) return dir / name;
        searched += (searched.empty() ? "" : ", ") + dir.string();
    }
    return {};
}

// Rounds to the nearest pixel size, so 12.5 gives 13. Sizes below half a pixel give 0, which
// callers treat as nothing to draw.
int FontPx(float fontSizePx) {
    return std::clamp(static_cast<int>(std::lround(fontSizePx)), 0, 1024);
}

// Rounds a side up to a whole bucket, so small size changes reuse one raster. With a bucket of 16,
// for example, 33 would become (33 + 15) / 16 * 16 = 48. The last min keeps the rounding from
// passing kMaxSvgSide.
int BucketUp(float pixels) {
    const int px = std::clamp(static_cast<int>(std::ceil(pixels)), 1, Renderer::kMaxSvgSide);
    return std::min((px + Renderer::kSvgBucket - 1) / Renderer::kSvgBucket * Renderer::kSvgBucket,
                    Renderer::kMaxSvgSide);
}

// Different texts can still share a key, so CachedLayout compares the stored inputs as well.
// Column 0 to 2 and bold pack into one number from 0 to 5, so no two combinations coincide.
std::uint64_t LayoutKey(std::string_view text, int px, int wrapWidth, int column, bool bold) {
    std::uint64_t h = std::hash<std::string_view>{}(text);
    const auto mix = [&h](std::uint64_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    mix(static_cast<std::uint64_t>(px));
    mix(static_cast<std::uint64_t>(wrapWidth));
    mix(static_cast<std::uint64_t>(column * 2 + (bold ? 1 : 0)));
    return h;
}

}  // namespace

// Accepts a value in optional matching quotes, as # with 6 or 8 hex digits or as a name from the
// table in any case. An empty result makes ParseRichText keep the tag as plain text.
std::optional<Color> ParseTextColor(std::string_view value) {
    // The length check stops a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    if (!value.empty() && value.front() == '#') {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        std::uint32_t rgba = 0;
        for (char c : hex) {
            const int d = HexDigit(c);
            if (d < 0) return std::nullopt;
            rgba = rgba << 4 | static_cast<std::uint32_t>(d);
        }
        // Six digits carry no alpha, so opaque is appended: #FF8000 becomes 0xFF8000FF.
        if (hex.size() == 6) rgba = rgba << 8 | 0xFF;
        return Unpack(rgba);
    }
    for (const NamedColor& named : kNamedColors) {
        if (EqualsIgnoreCase(named.name, value)) return Unpack(named.rgba);
    }
    return std::nullopt;
}

// Splits text into runs of one style. "a<b>b</b>" gives a plain "a" and a bold "b". Unknown tags
// and closing tags without an opener stay in the text, and a tag left open applies to the end.
std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor, bool baseBold) {
    std::vector<TextRun> runs;
    // A stack, so closing an inner colour brings back the one around it.
    std::vector<Color> colors;
    // A depth rather than a flag: in "<b><b>x</b>y</b>" the y is still bold.
    int boldDepth = 0;
    std::string current;
    // Must run before the style changes, because it stamps the collected text with the current
    // style. A run that matches the previous one is merged, so "a<b></b>b" yields a single "ab".
    const auto flush = [&] {
        if (current.empty()) return;
        TextRun run{std::move(current), colors.empty() ? baseColor : colors.back(), baseBold || boldDepth > 0,
                    !colors.empty()};
        current.clear();
        if (!runs.empty() && runs.back().color == run.color && runs.back().bold == run.bold &&
            runs.back().colored == run.colored) {
            runs.back().text += run.text;
        } else {
            runs.push_back(std::move(run));
        }
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                bool understood = true;
                if (tag == "b") {
                    flush();
                    ++boldDepth;
                } else if (tag == "/b" && boldDepth > 0) {
                    flush();
                    --boldDepth;
                } else if (tag.starts_with("color=")) {
                    if (const auto color = ParseTextColor(tag.substr(6))) {
                        flush();
                        colors.push_back(*color);
                    } else {
                        understood = false;
                    }
                } else if (tag == "/color" && !colors.empty()) {
                    flush();
                    colors.pop_back();
                } else {
                    understood = false;
                }
                if (understood) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // After a tag that wasn't understood, only its '<' is taken as text and scanning goes on
        // right behind it. In "<x<b>" the "<x" is therefore kept and the "<b>" still works.
        current += text[i++];
    }
    flush();
    return runs;
}

// A piece of a line in one style. When colored is false, its colour is ignored and the one given
// to DrawText applies. The width is filled in at the end of Layout.
struct Renderer::TextSegment {
    std::string text;
    Color color;
    bool bold = false;
    bool colored = false;
    int width = 0;
};

struct Renderer::TextLine {
    std::vector<TextSegment> segments;
    int width = 0;
};

std::unique_ptr<Renderer> Renderer::CreateForWindow(SDL_Window* window, bool vsync) {
    if (!window) return nullptr;
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    // Without an accelerated renderer, a software one is tried before giving up.
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        Log::Error(std::string("Cannot create a renderer: ") + SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<Renderer>(new Renderer(renderer, nullptr));
}

// Draws into a surface that the Renderer then owns, so no window is needed. On failure the surface
// is freed here, as no Renderer has taken it over.
std::unique_ptr<Renderer> Renderer::CreateHeadless(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error("Cannot render headless at " + std::to_string(width) + "x" + std::to_string(height));
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        Log::Error(std::string("Cannot create the headless renderer: ") + SDL_GetError());
        if (surface) SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<Renderer>(new Renderer(renderer, surface));
}

Renderer::Renderer(SDL_Renderer* renderer, SDL_Surface* surface) : renderer_(renderer), surface_(surface) {
    SDL_GetRendererOutputSize(renderer_, &output_.w, &output_.h);
    // A failed font start isn't fatal: sprites and rectangles still draw, and OpenFontFiles
    // refuses from then on.
    ttf_ = TTF_Init() == 0;
    if (!ttf_) Log::Error(std::string("Cannot start the font renderer: ") + TTF_GetError());
}

// The order matters. Textures go before the renderer they belong to, fonts before TTF_Quit, and
// the surface last because the renderer draws into it.
Renderer::~Renderer() {
    for (auto& [key, layout] : layouts_)
        FreeLayout(layout);
    for (Sprite& sprite : sprites_)
        Unload(sprite);
    CloseFonts();
    if (ttf_) TTF_Quit();
    SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

// Sprites are unloaded but keep their entries, so existing handles stay valid and load from the
// new root on next use. Layouts go too, since their glyphs came from the old fonts, and clearing
// fontsLooked_ makes the fonts be searched again.
void Renderer::SetResourceRoot(std::filesystem::path root) {
    root_ = std::move(root);
    for (Sprite& sprite : sprites_)
        Unload(sprite);
    for (auto& [key, layout] : layouts_)
        FreeLayout(layout);
    layouts_.clear();
    CloseFonts();
    fontsLooked_ = false;
}

// From here on the output stays at this rectangle instead of following the window size. Later
// drawing is relative to its top left corner.
void Renderer::SetOutputRect(int x, int y, int width, int height) {
    output_ = {x, y, std::max(0, width), std::max(0, height)};
    fullOutput_ = false;
    ApplyViewport();
}

void Renderer::ApplyViewport() {
    const SDL_Rect viewport{output_.x, output_.y, output_.w, output_.h};
    SDL_RenderSetViewport(renderer_, &viewport);
    // The clip rectangle is relative to the viewport, hence the zero origin.
    const SDL_Rect clip{0, 0, output_.w, output_.h};
    SDL_RenderSetClipRect(renderer_, &clip);
}

void Renderer::Clear(Color color) {
    // DrawRect leaves blending on, and the fill below follows the draw blend mode.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    // SDL puts the viewport back to the whole window when the window resizes.
    if (!fullOutput_) ApplyViewport();
    if (fullOutput_) {
        // Read again on each clear, so the output follows a resized window.
        SDL_GetRendererOutputSize(renderer_, &output_.w, &output_.h);
        SDL_SetRenderDrawColor(renderer_, ToByte(color.r), ToByte(color.g), ToByte(color.b), 255);
        SDL_RenderClear(renderer_);
        return;
    }
    // Clearing ignores the viewport, which paints the bars; the canvas is filled on top.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawColor(renderer_, ToByte(color.r), ToByte(color.g), ToByte(color.b), 255);
    // With a null rectangle the fill covers just the viewport, leaving the black around it.
    SDL_RenderFillRect(renderer_, nullptr);
}

// Only registers the path; loading waits for SpriteSize or DrawSprite. The id is the index in
// sprites_, from which entries are not removed, so a handle stays good for the renderer's
// lifetime.
SpriteHandle Renderer::GetSprite(const std::string& path) {
    if (path.empty()) return {};
    if (auto it = spriteIds_.find(path); it != spriteIds_.end()) return {it->second};
    const int id = static_cast<int>(sprites_.size());
    sprites_.push_back(Sprite{});
    sprites_.back().path = path;
    spriteIds_.emplace(path, id);
    return {id};
}

Vec2 Renderer::SpriteSize(SpriteHandle handle) {
    if (handle.id < 0 || handle.id >= static_cast<int>(sprites_.size())) return {};
    Sprite& sprite = sprites_[handle.id];
    // The size is known only after loading, so asking for it can read the file.
    if (sprite.state == Sprite::State::Unloaded) Load(sprite);
    return {static_cast<float>(sprite.width), static_cast<float>(sprite.height)};
}

// A negative size is allowed and mirrors the sprite, so only zero is turned away. A Missing sprite
// draws nothing and isn't tried again until SetResourceRoot resets it.
void Renderer::DrawSprite(SpriteHandle handle, Vec2 centre, Vec2 size, float rotationDegrees, Color tint) {
    if (handle.id < 0 || handle.id >= static_cast<int>(sprites_.size())) return;
    if (size.x == 0 || size.y == 0 || tint.a <= 0) return;
    Sprite& sprite = sprites_[handle.id];
    if (sprite.state == Sprite::State::Unloaded) Load(sprite);
    if (sprite.state == Sprite::State::Raster) {
        Copy(sprite.texture, sprite.mod, centre, size, rotationDegrees, tint);
    } else if (sprite.state == Sprite::State::Svg) {
        // If no raster could be made, this draw is skipped and the next one tries again.
        if (SvgRaster* raster = Rasterise(sprite, size)) {
            Copy(raster->texture, raster->mod, centre, size, rotationDegrees, tint);
        }
    }
}

void Renderer::DrawSprite(const std::string& sprite, Vec2 centre, Vec2 size, float rotationDegrees, Color tint) {
    DrawSprite(GetSprite(sprite), centre, size, rotationDegrees, tint);
}

// Here mod remembers the tint last set on this texture, so SDL is called only when the tint
// changes. It has to match the texture's real state, so code that sets the texture's tint
// elsewhere must update it too.
void Renderer::Copy(SDL_Texture* texture, std::uint32_t& mod, Vec2 centre, Vec2 size, float rotationDegrees,
                    Color tint) {
    const std::uint32_t wanted = Pack(tint);
    if (wanted != mod) {
        SetMod(texture, wanted);
        mod = wanted;
    }
    int flip = SDL_FLIP_NONE;
    // The sign becomes a flip and the extent turns positive. A width of -40 around x 100 is drawn
    // mirrored from 80 to 120.
    if (size.x < 0) {
        size.x = -size.x;
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if (size.y < 0) {
        size.y = -size.y;
        flip |= SDL_FLIP_VERTICAL;
    }
    const SDL_FRect dst = FRect(centre.x - size.x * 0.5, centre.y - size.y * 0.5, size.x, size.y);
    if (rotationDegrees == 0 && flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
    } else {
        // SDL turns clockwise on a y-down target.
        SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, -rotationDegrees, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
    }
}

// Leaves the sprite as Svg, Raster or Missing, so it runs once until Unload puts it back to
// Unloaded.
void Renderer::Load(Sprite& sprite) {
    const std::filesystem::path relative(sprite.path);
    // An absolute path is used as it is, without the resource root.
    const std::filesystem::path file = relative.is_absolute() ? relative : root_ / relative;
    const auto missing = [&](const std::string& why) {
        sprite.state = Sprite::State::Missing;
        Log::Warning("Sprite \"" + sprite.path + "\" cannot be loaded: " + why);
    };
    // Lower-cased so that ".SVG" takes the same path as ".svg".
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".svg") {
        std::ifstream in(file, std::ios::binary);
        if (!in) return missing("no file " + file.string());
        sprite.svg.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // SDL_image leaks a little on input that is no SVG at all, so that is turned away here.
        if (std::string_view(reinterpret_cast<const char*>(sprite.svg.data()), sprite.svg.size()).find("<svg") ==
            std::string_view::npos) {
            sprite.svg.clear();
            return missing("not an SVG document");
        }
        // SDL reads these bytes in place, without a copy. They stay in sprite.svg after loading
        // because Rasterise needs the document again for each new size.
        SDL_RWops* rw = SDL_RWFromConstMem(sprite.svg.data(), static_cast<int>(sprite.svg.size()));
        SDL_Surface* natural = rw ? IMG_LoadSVG_RW(rw) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (!natural) {
            sprite.svg.clear();
            return missing(std::string("not a readable SVG (") + IMG_GetError() + ")");
        }
        // The natural size is what SpriteSize reports and what gives Rasterise the aspect ratio.
        sprite.width = natural->w;
        sprite.height = natural->h;
        SDL_FreeSurface(natural);
        sprite.state = Sprite::State::Svg;
        return;
    }
    SDL_Surface* surface = IMG_Load(file.string().c_str());
    if (!surface) return missing(IMG_GetError());
    sprite.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    sprite.width = surface->w;
    sprite.height = surface->h;
    SDL_FreeSurface(surface);
    if (!sprite.texture) return missing(SDL_GetError());
    SDL_SetTextureBlendMode(sprite.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(sprite.texture, SDL_ScaleModeLinear);
    // A new SDL texture has a white, opaque mod, and this value records that for Copy.
    sprite.mod = 0xFFFFFFFF;
    sprite.state = Sprite::State::Raster;
}

// Frees textures and document but keeps the path, so the sprite can load again. svgRasterCount_
// spans all sprites, so this one's share is subtracted.
void Renderer::Unload(Sprite& sprite) {
    if (sprite.texture) SDL_DestroyTexture(sprite.texture);
    sprite.texture = nullptr;
    for (SvgRaster& raster : sprite.rasters)
        SDL_DestroyTexture(raster.texture);
    svgRasterCount_ -= static_cast<int>(sprite.rasters.size());
    sprite.rasters.clear();
    sprite.lastRaster = -1;
    sprite.svg.clear();
    sprite.width = sprite.height = 0;
    sprite.state = Sprite::State::Unloaded;
}

// Returns the raster for the size's bucket, making it if needed, or null on failure. The pointer
// leads into sprite.rasters, so use it before another raster is added or trimmed.
Renderer::SvgRaster* Renderer::Rasterise(Sprite& sprite, Vec2 size) {
    const int width = BucketUp(std::fabs(size.x));
    const int height = BucketUp(std::fabs(size.y));
    // A sprite is often drawn at the same size again, so the last raster is checked before the
    // whole list.
    if (sprite.lastRaster >= 0) {
        SvgRaster& last = sprite.rasters[sprite.lastRaster];
        if (last.width == width && last.height == height) {
            last.lastUsed = frame_;
            return &last;
        }
    }
    for (std::size_t i = 0; i < sprite.rasters.size(); ++i) {
        SvgRaster& raster = sprite.rasters[i];
        if (raster.width == width && raster.height == height) {
            raster.lastUsed = frame_;
            sprite.lastRaster = static_cast<int>(i);
            return &raster;
        }
    }
    // Must come before the new raster is added: trimming can erase from this very sprite and
    // resets its lastRaster.
    if (svgRasterCount_ >= kMaxSvgRasters) TrimSvgRasters();
    // Fix the axis that needs the larger scale so the raster covers the drawn size; the document keeps its aspect.
    int askWidth = width, askHeight = 0;
    // A 100 by 50 document wanted at 64 by 64 needs scales of 0.64 and 1.28. Height wins, and a
    // width of 0 lets SDL_image work it out as 128.
    if (sprite.width > 0 && sprite.height > 0 &&
        static_cast<float>(height) / sprite.height > static_cast<float>(width) / sprite.width) {
        askWidth = 0;
        askHeight = height;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(sprite.svg.data(), static_cast<int>(sprite.svg.size()));
    SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, askWidth, askHeight) : nullptr;
    if (rw) SDL_RWclose(rw);
    SDL_Texture* texture = surface ? SDL_CreateTextureFromSurface(renderer_, surface) : nullptr;
    if (surface) SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    // Stores the bucket size, not the texture's own size, as that is what later lookups compare.
    sprite.rasters.push_back({width, height, texture, frame_, 0xFFFFFFFF});
    ++svgRasterCount_;
    sprite.lastRaster = static_cast<int>(sprite.rasters.size()) - 1;
    return &sprite.rasters.back();
}

// Drops rasters whose last use is at or before the median. With last uses 3, 5, 5 and 9 the cutoff
// is 5 and only the 9 stays. If they were all used in the same frame, all of them go.
void Renderer::TrimSvgRasters() {
    std::vector<std::uint64_t> ages;
    for (const Sprite& sprite : sprites_) {
        for (const SvgRaster& raster : sprite.rasters)
            ages.push_back(raster.lastUsed);
    }
    if (ages.empty()) return;
    const auto middle = ages.begin() + static_cast<std::ptrdiff_t>(ages.size() / 2);
    // Only the middle element has to be in its sorted place, so a full sort isn't needed.
    std::nth_element(ages.begin(), middle, ages.end());
    const std::uint64_t cutoff = *middle;
    for (Sprite& sprite : sprites_) {
        std::erase_if(sprite.rasters, [&](const SvgRaster& raster) {
            if (raster.lastUsed > cutoff) return false;
            SDL_DestroyTexture(raster.texture);
            --svgRasterCount_;
            return true;
        });
        // Erasing shifts the indexes, so the remembered one no longer holds.
        sprite.lastRaster = -1;
    }
}

void Renderer::DrawRect(Vec2 centre, Vec2 size, float rotationDegrees, Color color) {
    if (color.a <= 0) return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // The sign of the size has no effect on a plain rectangle.
    const Vec2 half{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
    if (rotationDegrees == 0) {
        SDL_SetRenderDrawColor(renderer_, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
        const SDL_FRect rect = FRect(centre.x - half.x, centre.y - half.y, half.x * 2, half.y * 2);
        SDL_RenderFillRectF(renderer_, &rect);
        return;
    }
    // Counter-clockwise on screen is clockwise in y-down maths.
    const float radians = rotationDegrees * 3.14159265358979f / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    const SDL_Color vertexColor{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    const std::array<Vec2, 4> corners{Vec2{-half.x, -half.y}, Vec2{half.x, -half.y}, Vec2{half.x, half.y},
                                      Vec2{-half.x, half.y}};
    std::array<SDL_Vertex, 4> vertices{};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Vec2 p = corners[i];
        // At 90 degrees c is 0 and s is 1, so a point 10 to the right of the centre lands 10 above
        // it, a counter-clockwise turn.
        vertices[i].position = {static_cast<float>(centre.x + p.x * c + p.y * s),
                                static_cast<float>(centre.y - p.x * s + p.y * c)};
        vertices[i].color = vertexColor;
    }
    // Two triangles that share the diagonal from corner 0 to corner 2.
    static constexpr int kIndices[] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, vertices.data(), 4, kIndices, 6);
}

bool Renderer::hasFonts() {
    return OpenFontFiles();
}

// Searches once and remembers the outcome, so missing fonts are logged a single time until
// SetResourceRoot. Both files are required, since Layout needs regular and bold together.
bool Renderer::OpenFontFiles() {
    if (fontsLooked_) return !regularFont_.empty() && !boldFont_.empty();
    fontsLooked_ = true;
    if (!ttf_) return false;
    std::string searched;
    regularFont_ = FindFont(root_, "DejaVuSans.ttf", searched);
    if (regularFont_.empty()) {
        Log::Error("Font DejaVuSans.ttf not found (looked in " + searched + "); install fonts-dejavu-core");
        return false;
    }
    boldFont_ = FindFont(root_, "DejaVuSans-Bold.ttf", searched);
    if (boldFont_.empty()) {
        Log::Error("Font DejaVuSans-Bold.ttf not found (looked in " + searched + "); install fonts-dejavu-core");
        return false;
    }
    return true;
}

TTF_Font* Renderer::Font(int px, bool bold) {
    if (px <= 0 || !OpenFontFiles()) return nullptr;
    // Size and style share one key: 16 px is 32 in regular and 33 in bold.
    const int key = px * 2 + (bold ? 1 : 0);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    // A full cache is emptied except for that sibling, so font pointers of other sizes must not be
    // kept across calls to Font.
    if (fonts_.size() >= kMaxFonts) {
        // Keep the other style of this size: a layout holds both at once.
        const int sibling = px * 2 + (bold ? 0 : 1);
        std::erase_if(fonts_, [&](const auto& entry) {
            if (entry.first == sibling) return false;
            if (entry.second) TTF_CloseFont(entry.second);
            return true;
        });
    }
    const std::filesystem::path& file = bold ? boldFont_ : regularFont_;
    TTF_Font* font = TTF_OpenFont(file.string().c_str(), px);
    if (!font) Log::Error("Cannot open font " + file.string() + ": " + TTF_GetError());
    // A failed opening is stored as null too, so it isn't retried and logged at each draw.
    fonts_[key] = font;
    return font;
}

void Renderer::CloseFonts() {
    for (auto& [key, font] : fonts_) {
        if (font) TTF_CloseFont(font);
    }
    fonts_.clear();
}

// Breaks text into lines by adding whole words until the next one would pass wrapWidth; 0 turns
// wrapping off. The result is empty only when a font is missing, because lines starts with one
// entry.
std::vector<Renderer::TextLine> Renderer::Layout(const std::string& richText, int px, int wrapWidth, bool bold) {
    TTF_Font* regular = Font(px, false);
    TTF_Font* boldFont = Font(px, true);
    if (!regular || !boldFont) return {};
    const auto measure = [&](const std::string& text, bool isBold) {
        int w = 0, h = 0;
        if (!text.empty()) TTF_SizeUTF8(isBold ? boldFont : regular, text.c_str(), &w, &h);
        return w;
    };
    // The base colour here is a placeholder. Uncoloured text gets its colour in DrawText, so one
    // layout serves any colour.
    const std::vector<TextRun> runs = ParseRichText(richText, Color{}, bold);

    struct Fragment {
        std::string text;
        // Points into runs, which must not change while fragments exist.
        const TextRun* run;
    };
    std::vector<TextLine> lines(1);
    std::vector<Fragment> word, spaces;
    // Joins text to the last segment when the style matches, so fewer textures are needed later.
    const auto append = [](TextLine& line, const Fragment& fragment) {
        const TextRun& run = *fragment.run;
        if (!line.segments.empty()) {
            TextSegment& last = line.segments.back();
            if (last.bold == run.bold && last.colored == run.colored && last.color == run.color) {
                last.text += fragment.text;
                return;
            }
        }
        line.segments.push_back({fragment.text, run.color, run.bold, run.colored, 0});
    };
    const auto widthOf = [&](const std::vector<Fragment>& fragments) {
        int w = 0;
        for (const Fragment& f : fragments)
            w += measure(f.text, f.run->bold);
        return w;
    };
    const auto placeWord = [&] {
        if (word.empty()) return;
        const int wordWidth = widthOf(word);
        int spaceWidth = widthOf(spaces);
        // With a wrap width of 100, a line of 60, a space of 5 and a word of 40 make 105, so the
        // word moves down and the space is dropped. A word wider than the limit stays whole on its
        // own line.
        if (wrapWidth > 0 && !lines.back().segments.empty() &&
            lines.back().width + spaceWidth + wordWidth > wrapWidth) {
            lines.emplace_back();
            spaces.clear();
            spaceWidth = 0;
        }
        TextLine& line = lines.back();
        for (const Fragment& f : spaces)
            append(line, f);
        for (const Fragment& f : word)
            append(line, f);
        line.width += spaceWidth + wordWidth;
        word.clear();
        spaces.clear();
    };
    const auto add = [](std::vector<Fragment>& fragments, const TextRun& run, char c) {
        // A style change inside a word starts a new fragment, not a new word, so "ab<b>cd</b>"
        // wraps as one.
        if (fragments.empty() || fragments.back().run != &run) fragments.push_back({{}, &run});
        fragments.back().text += c;
    };
    for (const TextRun& run : runs) {
        for (char c : run.text) {
            if (c == '\n') {
                // Places the pending word, then drops the spaces before the break. Two breaks in a
                // row leave an empty line.
                placeWord();
                spaces.clear();
                lines.emplace_back();
            } else if (c == ' ' || c == '\t') {
                // The finished word is placed first, because collected spaces belong in front of
                // the next word. A tab counts as one space.
                placeWord();
                add(spaces, run, ' ');
            } else if (c != '\r') {
                add(word, run, c);
            }
        }
    }
    // The last word has no space or break behind it, so it is placed here. Trailing spaces are
    // left out.
    placeWord();
    // Widths of whole segments include the kerning between fragments.
    for (TextLine& line : lines) {
        line.width = 0;
        for (TextSegment& segment : line.segments) {
            segment.width = measure(segment.text, segment.bold);
            line.width += segment.width;
        }
    }
    return lines;
}

// Lays the text out afresh on each call, without using the layout cache.
Vec2 Renderer::MeasureText(const std::string& richText, float fontSizePx, float wrapWidth, bool bold) {
    const int px = FontPx(fontSizePx);
    if (richText.empty() || px <= 0) return {};
    const std::vector<TextLine> lines =
        Layout(richText, px, wrapWidth > 0 ? std::max(1, static_cast<int>(wrapWidth)) : 0, bold);
    if (lines.empty()) return {};
    TTF_Font* font = Font(px, false);
    int width = 0;
    for (const TextLine& line : lines)
        width = std::max(width, line.width);
    // The last line counts its full height and the others the line skip. Three lines with a skip
    // of 20 and a height of 19 make 59.
    const int height = static_cast<int>(lines.size() - 1) * TTF_FontLineSkip(font) + TTF_FontHeight(font);
    return {static_cast<float>(width), static_cast<float>(height)};
}

// Returns a layout with finished textures, or null when the fonts are missing. Use the pointer
// before the next call, which may trim or replace the entry.
const Renderer::TextLayout* Renderer::CachedLayout(const std::string& richText, int px, int wrapWidth, int column,
                                                   bool bold) {
    const std::uint64_t key = LayoutKey(richText, px, wrapWidth, column, bold);
    if (auto it = layouts_.find(key); it != layouts_.end()) {
        TextLayout& cached = it->second;
        if (cached.px == px && cached.wrapWidth == wrapWidth && cached.column == column && cached.bold == bold &&
            cached.text == richText) {
            cached.lastUsed = frame_;
            return &cached;
        }
        // Another text had the same key, so its textures are freed and the slot is filled anew.
        FreeLayout(cached);
        layouts_.erase(it);
    }
    if (layouts_.size() >= kMaxTextLayouts) TrimLayouts();

    const std::vector<TextLine> lines = Layout(richText, px, wrapWidth, bold);
    if (lines.empty()) return nullptr;
    TTF_Font* regular = Font(px, false);
    TTF_Font* boldFont = Font(px, true);
    const int lineSkip = TTF_FontLineSkip(regular);
    const int ascent = TTF_FontAscent(regular);

    TextLayout layout;
    layout.text = richText;
    layout.px = px;
    layout.wrapWidth = wrapWidth;
    layout.column = column;
    layout.bold = bold;
    layout.lastUsed = frame_;
    int width = 0;
    for (const TextLine& line : lines)
        width = std::max(width, line.width);
    layout.size = {static_cast<float>(width),
                   static_cast<float>(static_cast<int>(lines.size() - 1) * lineSkip + TTF_FontHeight(regular))};
    for (std::size_t row = 0; row < lines.size(); ++row) {
        const TextLine& line = lines[row];
        // Lines are aligned against the widest one. For a line of 60 in a width of 100, x starts
        // at 0, 20 or 40.
        int x = column == 0 ? 0 : column == 1 ? (width - line.width) / 2 : width - line.width;
        for (const TextSegment& segment : line.segments) {
            TTF_Font* font = segment.bold ? boldFont : regular;
            // Spaces need no texture, but x still advances by their width below.
            const bool blank = segment.text.find_first_not_of(' ') == std::string::npos;
            // Rendered in white, so the colour mod set in DrawText yields the exact text colour.
            SDL_Surface* surface =
                blank ? nullptr : TTF_RenderUTF8_Blended(font, segment.text.c_str(), {255, 255, 255, 255});
            if (surface) {
                SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
                if (texture) {
                    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
                    // Shifts a font with a different ascent so that bold and regular text share a
                    // baseline.
                    const float y =
                        static_cast<float>(static_cast<int>(row) * lineSkip + ascent - TTF_FontAscent(font));
                    layout.pieces.push_back(
                        {texture, surface->w, surface->h, static_cast<float>(x), y, segment.color, segment.colored});
                }
                SDL_FreeSurface(surface);
            }
            x += segment.width;
        }
    }
    auto [it, inserted] = layouts_.emplace(key, std::move(layout));
    return &it->second;
}

// Uses the same median rule as TrimSvgRasters. It runs before a new layout is inserted, so it
// can't remove the one being made.
void Renderer::TrimLayouts() {
    std::vector<std::uint64_t> ages;
    ages.reserve(layouts_.size());
    for (const auto& [key, layout] : layouts_)
        ages.push_back(layout.lastUsed);
    if (ages.empty()) return;
    const auto middle = ages.begin() + static_cast<std::ptrdiff_t>(ages.size() / 2);
    std::nth_element(ages.begin(), middle, ages.end());
    const std::uint64_t cutoff = *middle;
    for (auto it = layouts_.begin(); it != layouts_.end();) {
        if (it->second.lastUsed > cutoff) {
            ++it;
            continue;
        }
        FreeLayout(it->second);
        it = layouts_.erase(it);
    }
}

// Frees only the textures; the caller removes the map entry if it should go.
void Renderer::FreeLayout(TextLayout& layout) {
    for (TextPiece& piece : layout.pieces)
        SDL_DestroyTexture(piece.texture);
    layout.pieces.clear();
}

void Renderer::DrawText(const std::string& richText, Vec2 boxCentre, Vec2 boxSize, float fontSizePx, Color color,
                        TextAlign align, bool wrap, bool bold) {
    const int px = FontPx(fontSizePx);
    if (richText.empty() || px <= 0 || color.a <= 0) return;
    // Alignments count in rows of three, so value 5 is column 2, right, and row 1, middle.
    const int column = static_cast<int>(align) % 3;
    const int row = static_cast<int>(align) / 3;
    boxSize = {std::fabs(boxSize.x), std::fabs(boxSize.y)};
    const int wrapWidth = wrap ? std::max(1, static_cast<int>(boxSize.x)) : 0;
    const TextLayout* layout = CachedLayout(richText, px, wrapWidth, column, bold);
    if (!layout) return;
    const float left = boxCentre.x - boxSize.x * 0.5f;
    const float top = boxCentre.y - boxSize.y * 0.5f;
    float x = column == 0   ? left
              : column == 1 ? boxCentre.x - layout->size.x * 0.5f
                            : left + boxSize.x - layout->size.x;
    float y = row == 0 ? top : row == 1 ? boxCentre.y - layout->size.y * 0.5f : top + boxSize.y - layout->size.y;
    // Whole pixels keep glyph edges sharp.
    x = std::round(x);
    y = std::round(y);
    for (const TextPiece& piece : layout->pieces) {
        // Text coloured by a tag keeps its own colour but fades with the whole label: alpha 1
        // under a label alpha of 0.5 draws at 0.5.
        const Color c =
            piece.colored ? Color{piece.color.r, piece.color.g, piece.color.b, piece.color.a * color.a} : color;
        SetMod(piece.texture, Pack(c));
        const SDL_FRect dst{x + piece.x, y + piece.y, static_cast<float>(piece.width),
                            static_cast<float>(piece.height)};
        SDL_RenderCopyF(renderer_, piece.texture, nullptr, &dst);
    }
}

void Renderer::Present() {
    SDL_RenderPresent(renderer_);
    // Advances the clock behind lastUsed, so without Present the trims couldn't tell old entries
    // from new ones.
    ++frame_;
}

// Returns one value per pixel, row by row, in the same red-to-alpha order as Pack. An empty result
// means a failed read or an output without area.
std::vector<std::uint32_t> Renderer::ReadPixels() {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(output_.w) * output_.h);
    if (pixels.empty()) return pixels;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA8888, pixels.data(), output_.w * 4) != 0) {
        Log::Error(std::string("Cannot read the rendered frame: ") + SDL_GetError());
        pixels.clear();
    }
    return pixels;
}

bool Renderer::SavePng(const std::filesystem::path& file) {
    std::vector<std::uint32_t> pixels = ReadPixels();
    if (pixels.empty()) return false;
    // The surface borrows the pixels instead of copying them, so the vector has to outlive it.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), output_.w, output_.h, 32, output_.w * 4,
                                                              SDL_PIXELFORMAT_RGBA8888);
    const bool saved = surface && IMG_SavePNG(surface, file.string().c_str()) == 0;
    if (!saved) Log::Error("Cannot write screenshot " + file.string() + ": " + IMG_GetError());
    if (surface) SDL_FreeSurface(surface);
    return saved;
}

}  // namespace qb
