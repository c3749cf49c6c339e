#include "WebText.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

// In WebText.js.
extern "C" {
void qb_text_preload();
int qb_text_ready();
int qb_text_generation();
double qb_text_width(const char* text, int length, int px, int bold);
void qb_text_metrics(int px, int* out);
void qb_text_draw(const char* text, int length, int px, int bold, double x, double y, float r, float g, float b,
                  float a);
}

namespace qb {

namespace {

int FontPx(float fontSizePx) {
    return std::clamp(static_cast<int>(std::lround(fontSizePx)), 0, 1024);
}

double Width(const std::string& text, int px, bool bold) {
    return text.empty() ? 0 : qb_text_width(text.data(), static_cast<int>(text.size()), px, bold ? 1 : 0);
}

struct Metrics {
    int ascent = 0, height = 0;
};

Metrics MetricsOf(int px) {
    int m[2] = {0, 0};
    qb_text_metrics(px, m);
    return {m[0], m[1]};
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

WebText::WebText() = default;

void WebText::Preload() {
    qb_text_preload();
}

bool WebText::Ready() const {
    return qb_text_ready() != 0;
}

void WebText::NextFrame() {
    ++frame_;
    if (const int generation = qb_text_generation(); generation != generation_) {
        generation_ = generation;
        layouts_.clear();
    }
}

std::vector<WebText::Line> WebText::Lines(const std::string& richText, int px, int wrapWidth, bool bold) {
    return BreakTextLines<double>(ParseRichText(richText, Color{}, bold), wrapWidth,
                                  [px](const std::string& text, bool isBold) { return Width(text, px, isBold); });
}

Vec2 WebText::MeasureText(const std::string& richText, float fontSizePx, float wrapWidth, bool bold) {
    const int px = FontPx(fontSizePx);
    if (richText.empty() || px <= 0) return {};
    const std::vector<Line> lines =
        Lines(richText, px, wrapWidth > 0 ? std::max(1, static_cast<int>(wrapWidth)) : 0, bold);
    double width = 0;
    for (const Line& line : lines)
        width = std::max(width, line.width);
    const Metrics m = MetricsOf(px);
    return {std::ceil(width), static_cast<double>(static_cast<int>(lines.size() - 1) * m.height + m.height)};
}

const WebText::Layout* WebText::CachedLayout(const std::string& richText, int px, int wrapWidth, int column,
                                             bool bold) {
    const std::uint64_t key = LayoutKey(richText, px, wrapWidth, column, bold);
    if (auto it = layouts_.find(key); it != layouts_.end()) {
        Layout& cached = it->second;
        if (cached.px == px && cached.wrapWidth == wrapWidth && cached.column == column && cached.bold == bold &&
            cached.text == richText) {
            cached.lastUsed = frame_;
            return &cached;
        }
        layouts_.erase(it);
    }
    if (layouts_.size() >= kMaxTextLayouts) TrimLayouts();

    const std::vector<Line> lines = Lines(richText, px, wrapWidth, bold);
    const Metrics m = MetricsOf(px);
    Layout layout;
    layout.text = richText;
    layout.px = px;
    layout.wrapWidth = wrapWidth;
    layout.column = column;
    layout.bold = bold;
    layout.lastUsed = frame_;
    double width = 0;
    for (const Line& line : lines)
        width = std::max(width, line.width);
    width = std::ceil(width);
    layout.size = {width, static_cast<double>(static_cast<int>(lines.size() - 1) * m.height + m.height)};
    for (std::size_t row = 0; row < lines.size(); ++row) {
        const Line& line = lines[row];
        double x = column == 0 ? 0 : column == 1 ? std::floor((width - line.width) / 2) : width - line.width;
        const double baseline = static_cast<double>(static_cast<int>(row) * m.height + m.ascent);
        for (const Segment& segment : line.segments) {
            if (segment.text.find_first_not_of(' ') != std::string::npos) {
                layout.pieces.push_back({segment.text, x, baseline, segment.bold, segment.color, segment.colored});
            }
            x += segment.width;
        }
    }
    auto [it, inserted] = layouts_.emplace(key, std::move(layout));
    return &it->second;
}

void WebText::TrimLayouts() {
    std::vector<std::uint64_t> ages;
    ages.reserve(layouts_.size());
    for (const auto& entry : layouts_)
        ages.push_back(entry.second.lastUsed);
    if (ages.empty()) return;
    const auto middle = ages.begin() + static_cast<std::ptrdiff_t>(ages.size() / 2);
    std::nth_element(ages.begin(), middle, ages.end());
    const std::uint64_t cutoff = *middle;
    std::erase_if(layouts_, [&](const auto& entry) { return entry.second.lastUsed <= cutoff; });
}

void WebText::DrawText(const std::string& richText, Vec2 boxCentre, Vec2 boxSize, float fontSizePx, Color color,
                       TextAlign align, bool wrap, bool bold) {
    const int px = FontPx(fontSizePx);
    if (richText.empty() || px <= 0 || color.a <= 0) return;
    const int column = static_cast<int>(align) % 3;
    boxSize = {std::fabs(boxSize.x), std::fabs(boxSize.y)};
    const int wrapWidth = wrap ? std::max(1, static_cast<int>(boxSize.x)) : 0;
    const Layout* layout = CachedLayout(richText, px, wrapWidth, column, bold);
    if (!layout) return;
    const Vec2 origin = AlignedTextOrigin<double>(boxCentre, boxSize, layout->size, align);
    const double x = origin.x, y = origin.y;
    for (const Piece& piece : layout->pieces) {
        const Color c =
            piece.colored ? Color{piece.color.r, piece.color.g, piece.color.b, piece.color.a * color.a} : color;
        qb_text_draw(piece.text.data(), static_cast<int>(piece.text.size()), px, piece.bold ? 1 : 0, x + piece.x,
                     y + piece.y, Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a));
    }
}

}  // namespace qb
