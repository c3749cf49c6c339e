#include "web/WebText.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

// In WebText.js.
extern "C" {
void qb_text_preload();
int qb_text_ready();
double qb_text_width(const char* text, int length, int px, int bold);
void qb_text_metrics(int px, int* out);
void qb_text_draw(const char* text, int length, int px, int bold, double x, double y, float r, float g, float b,
                  float a);
}

namespace qb {

namespace {

// Rounds to the nearest pixel within 0 to 1024: 17.6 gives 18, while 0.4 gives 0, which the
// callers treat as nothing to draw or measure.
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

// Different requests can hash to the same key, so CachedLayout compares the real fields before it
// accepts a hit.
std::uint64_t LayoutKey(std::string_view text, int px, int wrapWidth, int column, bool bold) {
    std::uint64_t h = std::hash<std::string_view>{}(text);
    const auto mix = [&h](std::uint64_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    mix(static_cast<std::uint64_t>(px));
    mix(static_cast<std::uint64_t>(wrapWidth));
    // Doubling the column leaves the lowest bit free for bold: column 1 gives 2 or 3, column 2
    // gives 4 or 5.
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

// Words go onto a line while they fit the wrap width; spaces before a word that moves to a new line are dropped.
std::vector<WebText::Line> WebText::Lines(const std::string& richText, int px, int wrapWidth, bool bold) {
    const std::vector<TextRun> runs = ParseRichText(richText, Color{}, bold);
    struct Fragment {
        std::string text;
        const TextRun* run;
    };
    std::vector<Line> lines(1);
    std::vector<Fragment> word, spaces;
    const auto append = [](Line& line, const Fragment& fragment) {
        const TextRun& run = *fragment.run;
        if (!line.segments.empty()) {
            Segment& last = line.segments.back();
            if (last.bold == run.bold && last.colored == run.colored && last.color == run.color) {
                last.text += fragment.text;
                return;
            }
        }
        line.segments.push_back({fragment.text, run.color, run.bold, run.colored, 0});
    };
    const auto widthOf = [&](const std::vector<Fragment>& fragments) {
        double w = 0;
        for (const Fragment& f : fragments)
            w += Width(f.text, px, f.run->bold);
        return w;
    };
    const auto placeWord = [&] {
        if (word.empty()) return;
        const double wordWidth = widthOf(word);
        double spaceWidth = widthOf(spaces);
        if (wrapWidth > 0 && !lines.back().segments.empty() &&
            lines.back().width + spaceWidth + wordWidth > wrapWidth) {
            lines.emplace_back();
            spaces.clear();
            spaceWidth = 0;
        }
        Line& line = lines.back();
        for (const Fragment& f : spaces)
            append(line, f);
        for (const Fragment& f : word)
            append(line, f);
        line.width += spaceWidth + wordWidth;
        word.clear();
        spaces.clear();
    };
    const auto add = [](std::vector<Fragment>& fragments, const TextRun& run, char c) {
        if (fragments.empty() || fragments.back().run != &run) fragments.push_back({{}, &run});
        fragments.back().text += c;
    };
    for (const TextRun& run : runs) {
        for (char c : run.text) {
            if (c == '\n') {
                placeWord();
                spaces.clear();
                lines.emplace_back();
            } else if (c == ' ' || c == '\t') {
                placeWord();
                add(spaces, run, ' ');
            } else if (c != '\r') {
                add(word, run, c);
            }
        }
    }
    placeWord();
    // Whole segments are measured again: that includes the kerning between fragments.
    for (Line& line : lines) {
        line.width = 0;
        for (Segment& segment : line.segments) {
            segment.width = Width(segment.text, px, segment.bold);
            line.width += segment.width;
        }
    }
    return lines;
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

// The returned pointer leads into the cache. A later call may erase that entry on a key clash or a
// trim, so use the layout before asking for another.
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
        // Another request holds this key. Its entry has to go, since emplace below would leave an
        // existing one in place.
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
        // In a block 100 wide, a line of width 61 starts at 0 in column 0, at 19 in column 1 (19.5
        // rounded down) and at 39 in column 2.
        double x = column == 0 ? 0 : column == 1 ? std::floor((width - line.width) / 2) : width - line.width;
        const double baseline = static_cast<double>(static_cast<int>(row) * m.height + m.ascent);
        for (const Segment& segment : line.segments) {
            // A segment of nothing but spaces needs no drawing, yet x still moves past it so that
            // the text after it keeps its place.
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
    // The cutoff is the upper median and goes too: stamps 1, 1, 2, 3 give a cutoff of 2 and leave
    // only the layout stamped 3. If all the layouts were last used in the same frame, the whole
    // cache is emptied. CachedLayout trims before it adds the new layout, which therefore
    // survives.
    std::erase_if(layouts_, [&](const auto& entry) { return entry.second.lastUsed <= cutoff; });
}

void WebText::DrawText(const std::string& richText, Vec2 boxCentre, Vec2 boxSize, float fontSizePx, Color color,
                       TextAlign align, bool wrap, bool bold) {
    const int px = FontPx(fontSizePx);
    if (richText.empty() || px <= 0 || color.a <= 0) return;
    const int column = static_cast<int>(align) % 3;
    const int row = static_cast<int>(align) / 3;
    boxSize = {std::fabs(boxSize.x), std::fabs(boxSize.y)};
    const int wrapWidth = wrap ? std::max(1, static_cast<int>(boxSize.x)) : 0;
    const Layout* layout = CachedLayout(richText, px, wrapWidth, column, bold);
    if (!layout) return;
    const double left = boxCentre.x - boxSize.x * 0.5;
    const double top = boxCentre.y - boxSize.y * 0.5;
    double x = column == 0   ? left
               : column == 1 ? boxCentre.x - layout->size.x * 0.5
                             : left + boxSize.x - layout->size.x;
    double y = row == 0 ? top : row == 1 ? boxCentre.y - layout->size.y * 0.5 : top + boxSize.y - layout->size.y;
    x = std::round(x);
    y = std::round(y);
    for (const Piece& piece : layout->pieces) {
        const Color c =
            piece.colored ? Color{piece.color.r, piece.color.g, piece.color.b, piece.color.a * color.a} : color;
        qb_text_draw(piece.text.data(), static_cast<int>(piece.text.size()), px, piece.bold ? 1 : 0, x + piece.x,
                     y + piece.y, Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a));
    }
}

}  // namespace qb
