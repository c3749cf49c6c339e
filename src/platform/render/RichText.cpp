/*
 * Turns tagged text into runs of one style each. ParseRichText walks the text once, gathering
 * characters until a tag changes the style, and then closes the run; colours sit on a stack and
 * bold is a counter. ParseTextColor reads the value of a colour tag, and its failure leaves that
 * tag in the text. PlainText goes the other way and wraps text so the parser gives it back
 * unchanged.
 */
#include "render/RichText.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace qb {

namespace {

// Red is in the top byte and alpha in the lowest: 0xFFA500FF gives 1, 0.647, 0, 1.
Color Unpack(std::uint32_t rgba) {
    return {static_cast<float>(rgba >> 24) / 255.0f, static_cast<float>((rgba >> 16) & 0xFF) / 255.0f,
            static_cast<float>((rgba >> 8) & 0xFF) / 255.0f, static_cast<float>(rgba & 0xFF) / 255.0f};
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
    // Sizes are compared first because std::equal reads as many characters from b as a has. The
    // casts matter too: tolower is undefined for a negative char.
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

}  // namespace

std::optional<Color> ParseTextColor(std::string_view value) {
    // The size test stops a single quote character from counting as both ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    if (!value.empty() && value.front() == '#') {
        const std::string_view hex = value.substr(1);
        // Eight digits are the most that fit the 32 bits of rgba.
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        std::uint32_t rgba = 0;
        for (char c : hex) {
            const int d = HexDigit(c);
            if (d < 0) return std::nullopt;
            rgba = rgba << 4 | static_cast<std::uint32_t>(d);
        }
        // Six digits carry no alpha, so an opaque one is appended: #FF0000 is 0x00FF0000 here and
        // becomes 0xFF0000FF.
        if (hex.size() == 6) rgba = rgba << 8 | 0xFF;
        return Unpack(rgba);
    }
    for (const NamedColor& named : kNamedColors) {
        if (EqualsIgnoreCase(named.name, value)) return Unpack(named.rgba);
    }
    return std::nullopt;
}

std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor, bool baseBold) {
    std::vector<TextRun> runs;
    std::vector<Color> colors;
    int boldDepth = 0;
    std::string current;
    // Stamps the gathered text with the style in force now, so it has to run before colors or
    // boldDepth changes; afterwards the text would get the new style.
    const auto flush = [&] {
        if (current.empty()) return;
        TextRun run{std::move(current), colors.empty() ? baseColor : colors.back(), baseBold || boldDepth > 0,
                    !colors.empty()};
        current.clear();
        // A tag pair around nothing splits text without changing its style, and this joins it
        // again. The colored flag must match as well, so a tag that repeats the base colour still
        // makes its own run.
        if (!runs.empty() && runs.back().color == run.color && runs.back().bold == run.bold &&
            runs.back().colored == run.colored) {
            runs.back().text += run.text;
        } else {
            runs.push_back(std::move(run));
        }
    };
    static constexpr std::string_view kNoParse = "<noparse>", kNoParseEnd = "</noparse>";
    std::size_t i = 0;
    while (i < text.size()) {
        // Tested ahead of the other tags and without a flush, so the literal text joins the run
        // being gathered.
        if (text.substr(i).starts_with(kNoParse)) {
            const std::size_t from = i + kNoParse.size();
            // A missing end tag gives npos, the largest value, which min turns into the end of the
            // text.
            const std::size_t end = std::min(text.find(kNoParseEnd, from), text.size());
            current += text.substr(from, end - from);
            i = std::min(end + kNoParseEnd.size(), text.size());
            continue;
        }
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                bool understood = true;
                if (tag == "b") {
                    flush();
                    ++boldDepth;
                } else if (tag == "/b" && boldDepth > 0) {
                    // Bold and colour are tracked apart, so their tags may close in either order.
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
        // Only one character is taken, even when a whole tag was refused. In "a < b <b>x</b>" the
        // first bracket pairs with the > of the bold tag and is not understood, yet the scan goes
        // on right behind it and still finds the bold tag.
        current += text[i++];
    }
    // Text after the last tag is still waiting here; tags left open style it to the end.
    flush();
    return runs;
}

// Every "<" literal, so nothing in the text can open or close a tag.
std::string PlainText(std::string_view text) {
    std::string out;
    // Exact when there is no "<"; each one adds 19 more characters and the string grows as needed.
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '<')
            out += "<noparse><</noparse>";
        else
            out += c;
    }
    return out;
}

}  // namespace qb
