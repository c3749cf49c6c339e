#include "SdlText.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>

#include "SdlColor.h"
#include "base/Log.h"

namespace qb {

namespace {

const std::array<std::filesystem::path, 7> kSystemFontDirs = {"/usr/share/fonts/truetype/dejavu",
                                                              "/usr/share/fonts/dejavu",
                                                              "/usr/share/fonts/TTF",
                                                              "/usr/share/fonts/dejavu-sans-fonts",
                                                              "/usr/share/fonts/truetype/wqy",
                                                              "/usr/share/fonts/wqy-microhei",
                                                              "/usr/local/share/fonts"};

constexpr const char* kFallbackFont = "wqy-microhei.ttc";

// The code point starting at text[i], and the index after it; a byte that starts no letter stands for itself.
char32_t NextCodePoint(const std::string& text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    if (length == 1 || i + length > text.size()) return byte(i++);
    char32_t cp = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return byte(i++);
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += length;
    return cp;
}

std::filesystem::path FindFont(const std::filesystem::path& root, const char* name, std::string& searched) {
    std::vector<std::filesystem::path> dirs;
    if (!root.empty()) dirs.push_back(root / "Fonts");
    dirs.insert(dirs.end(), kSystemFontDirs.begin(), kSystemFontDirs.end());
    searched.clear();
    for (const auto& dir : dirs) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(dir / name, ec)) return dir / name;
        searched += (searched.empty() ? "" : ", ") + dir.string();
    }
    return {};
}

int FontPx(float fontSizePx) {
    return std::clamp(static_cast<int>(std::lround(fontSizePx)), 0, 1024);
}

std::uint64_t LayoutKey(std::string_view text, int px, int wrapWidth, int column, bool bold) {
    std::uint64_t h = std::hash<std::string_view>{}(text);
    const auto mix = [&h](std::uint64_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    mix(static_cast<std::uint64_t>(px));
    mix(static_cast<std::uint64_t>(wrapWidth));
    mix(static_cast<std::uint64_t>(column * 2 + (bold ? 1 : 0)));
    return h;
}

}  // namespace

SdlText::SdlText(SDL_Renderer* renderer) : renderer_(renderer) {
    ttf_ = TTF_Init() == 0;
    if (!ttf_) Log::Error(std::string("Cannot start the font renderer: ") + TTF_GetError());
}

SdlText::~SdlText() {
    FreeLayouts();
    CloseFonts();
    if (ttf_) TTF_Quit();
}

void SdlText::SetResourceRoot(const std::filesystem::path& root) {
    root_ = root;
    FreeLayouts();
    CloseFonts();
    fontsLooked_ = false;
}

bool SdlText::hasFonts() {
    return OpenFontFiles();
}

bool SdlText::OpenFontFiles() {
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
    fallbackFont_ = FindFont(root_, kFallbackFont, searched);
    if (fallbackFont_.empty())
        Log::Warning(std::string("Font ") + kFallbackFont + " not found (looked in " + searched +
                     "): letters DejaVu Sans lacks show as boxes; install fonts-wqy-microhei");
    return true;
}

TTF_Font* SdlText::FallbackFont(int px, bool bold) {
    if (px <= 0 || fallbackFont_.empty()) return nullptr;
    const int key = px * 2 + (bold ? 1 : 0);
    if (auto it = fallbackFonts_.find(key); it != fallbackFonts_.end()) return it->second;
    if (fallbackFonts_.size() >= kMaxFonts) {
        for (auto& [k, font] : fallbackFonts_)
            if (font) TTF_CloseFont(font);
        fallbackFonts_.clear();
    }
    TTF_Font* font = TTF_OpenFont(fallbackFont_.string().c_str(), px);
    if (!font) Log::Error("Cannot open font " + fallbackFont_.string() + ": " + TTF_GetError());
    // The fallback has one weight; bold text gets it emboldened.
    if (font && bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    fallbackFonts_[key] = font;
    return font;
}

std::vector<SdlText::FontRun> SdlText::Runs(const std::string& text, int px, bool bold) {
    TTF_Font* primary = Font(px, bold);
    TTF_Font* fallback = FallbackFont(px, bold);
    std::vector<FontRun> runs;
    if (!primary) return runs;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t from = i;
        const char32_t cp = NextCodePoint(text, i);
        TTF_Font* font = primary;
        if (fallback && cp > 0x7F && !TTF_GlyphIsProvided32(primary, cp) && TTF_GlyphIsProvided32(fallback, cp))
            font = fallback;
        if (runs.empty() || runs.back().font != font) runs.push_back({font, {}});
        runs.back().text.append(text, from, i - from);
    }
    return runs;
}

int SdlText::RunsWidth(const std::string& text, int px, bool bold) {
    int width = 0;
    for (const FontRun& run : Runs(text, px, bold)) {
        int w = 0, h = 0;
        TTF_SizeUTF8(run.font, run.text.c_str(), &w, &h);
        width += w;
    }
    return width;
}

TTF_Font* SdlText::Font(int px, bool bold) {
    if (px <= 0 || !OpenFontFiles()) return nullptr;
    const int key = px * 2 + (bold ? 1 : 0);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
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
    fonts_[key] = font;
    return font;
}

void SdlText::CloseFonts() {
    for (auto* map : {&fonts_, &fallbackFonts_}) {
        for (auto& [key, font] : *map)
            if (font) TTF_CloseFont(font);
        map->clear();
    }
}

std::vector<SdlText::TextLine> SdlText::Layout(const std::string& richText, int px, int wrapWidth, bool bold) {
    TTF_Font* regular = Font(px, false);
    TTF_Font* boldFont = Font(px, true);
    if (!regular || !boldFont) return {};
    const auto measure = [&](const std::string& text, bool isBold) {
        return text.empty() ? 0 : RunsWidth(text, px, isBold);
    };
    return BreakTextLines<int>(ParseRichText(richText, Color{}, bold), wrapWidth, measure);
}

Vec2 SdlText::MeasureText(const std::string& richText, float fontSizePx, float wrapWidth, bool bold) {
    const int px = FontPx(fontSizePx);
    if (richText.empty() || px <= 0) return {};
    const std::vector<TextLine> lines =
        Layout(richText, px, wrapWidth > 0 ? std::max(1, static_cast<int>(wrapWidth)) : 0, bold);
    if (lines.empty()) return {};
    TTF_Font* font = Font(px, false);
    int width = 0;
    for (const TextLine& line : lines)
        width = std::max(width, line.width);
    const int height = static_cast<int>(lines.size() - 1) * TTF_FontLineSkip(font) + TTF_FontHeight(font);
    return {static_cast<float>(width), static_cast<float>(height)};
}

const SdlText::TextLayout* SdlText::CachedLayout(const std::string& richText, int px, int wrapWidth, int column,
                                                 bool bold) {
    const std::uint64_t key = LayoutKey(richText, px, wrapWidth, column, bold);
    if (auto it = layouts_.find(key); it != layouts_.end()) {
        TextLayout& cached = it->second;
        if (cached.px == px && cached.wrapWidth == wrapWidth && cached.column == column && cached.bold == bold &&
            cached.text == richText) {
            cached.lastUsed = frame_;
            return &cached;
        }
        FreeLayout(cached);
        layouts_.erase(it);
    }
    if (layouts_.size() >= kMaxTextLayouts) TrimLayouts();

    const std::vector<TextLine> lines = Layout(richText, px, wrapWidth, bold);
    if (lines.empty()) return nullptr;
    TTF_Font* regular = Font(px, false);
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
        int x = column == 0 ? 0 : column == 1 ? (width - line.width) / 2 : width - line.width;
        for (const TextSegment& segment : line.segments) {
            const bool blank = segment.text.find_first_not_of(' ') == std::string::npos;
            int runX = x;
            for (const FontRun& run : blank ? std::vector<FontRun>{} : Runs(segment.text, px, segment.bold)) {
                int runWidth = 0, runHeight = 0;
                TTF_SizeUTF8(run.font, run.text.c_str(), &runWidth, &runHeight);
                SDL_Surface* surface = TTF_RenderUTF8_Blended(run.font, run.text.c_str(), {255, 255, 255, 255});
                if (surface) {
                    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
                    if (texture) {
                        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
                        // Each font's baseline on the line's, the style font's ascent below the line's top.
                        const float y =
                            static_cast<float>(static_cast<int>(row) * lineSkip + ascent - TTF_FontAscent(run.font));
                        layout.pieces.push_back({texture, surface->w, surface->h, static_cast<float>(runX), y,
                                                 segment.color, segment.colored});
                    }
                    SDL_FreeSurface(surface);
                }
                runX += runWidth;
            }
            x += segment.width;
        }
    }
    auto [it, inserted] = layouts_.emplace(key, std::move(layout));
    return &it->second;
}

void SdlText::TrimLayouts() {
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

void SdlText::FreeLayout(TextLayout& layout) {
    for (TextPiece& piece : layout.pieces)
        SDL_DestroyTexture(piece.texture);
    layout.pieces.clear();
}

void SdlText::DrawText(const std::string& richText, Vec2 boxCentre, Vec2 boxSize, float fontSizePx, Color color,
                       TextAlign align, bool wrap, bool bold) {
    const int px = FontPx(fontSizePx);
    if (richText.empty() || px <= 0 || color.a <= 0) return;
    const int column = static_cast<int>(align) % 3;
    boxSize = {std::fabs(boxSize.x), std::fabs(boxSize.y)};
    const int wrapWidth = wrap ? std::max(1, static_cast<int>(boxSize.x)) : 0;
    const TextLayout* layout = CachedLayout(richText, px, wrapWidth, column, bold);
    if (!layout) return;
    const Vec2 origin = AlignedTextOrigin<float>(boxCentre, boxSize, layout->size, align);
    const auto x = static_cast<float>(origin.x), y = static_cast<float>(origin.y);
    for (const TextPiece& piece : layout->pieces) {
        const Color c =
            piece.colored ? Color{piece.color.r, piece.color.g, piece.color.b, piece.color.a * color.a} : color;
        SetMod(piece.texture, Pack(c));
        const SDL_FRect dst{x + piece.x, y + piece.y, static_cast<float>(piece.width),
                            static_cast<float>(piece.height)};
        SDL_RenderCopyF(renderer_, piece.texture, nullptr, &dst);
    }
}

void SdlText::FreeLayouts() {
    for (auto& [key, layout] : layouts_)
        FreeLayout(layout);
    layouts_.clear();
}

}  // namespace qb
