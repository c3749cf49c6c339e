#include "render/SvgSize.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "base/Number.h"

namespace qb {

namespace {

bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The root element's opening tag, "<svg ...>".
std::string_view RootTag(std::string_view document) {
    for (std::size_t at = document.find("<svg"); at != std::string_view::npos; at = document.find("<svg", at + 1)) {
        const std::size_t after = at + 4;
        if (after < document.size() && !IsSpace(document[after]) && document[after] != '>' && document[after] != '/')
            continue;  // <svgfoo>
        const std::size_t end = document.find('>', after);
        return document.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    }
    return {};
}

// The value of an attribute of the tag, or nothing when it is absent.
std::optional<std::string_view> Attribute(std::string_view tag, std::string_view name) {
    for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        if (at == 0 || !IsSpace(tag[at - 1])) continue;  // stroke-width
        std::size_t i = at + name.size();
        while (i < tag.size() && IsSpace(tag[i]))
            ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && IsSpace(tag[i]))
            ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        const std::size_t close = tag.find(tag[i], i + 1);
        if (close == std::string_view::npos) return tag.substr(i + 1);
        return tag.substr(i + 1, close - i - 1);
    }
    return std::nullopt;
}

// The number at the start of the text (after blanks and commas) and where it ends; one too large for a double is
// infinite.
std::optional<double> LeadingNumber(std::string_view text, std::size_t& end) {
    std::size_t i = 0;
    while (i < text.size() && (IsSpace(text[i]) || text[i] == ','))
        ++i;
    if (i < text.size() && text[i] == '+') ++i;
    double value = 0;
    const auto [ptr, ec] = ParseDouble(text.data() + i, text.data() + text.size(), value);
    end = static_cast<std::size_t>(ptr - text.data());
    if (ec == std::errc::result_out_of_range) return std::numeric_limits<double>::infinity();
    if (ec != std::errc()) return std::nullopt;
    return value;
}

// A length in pixels; nothing for a percentage or no number, which the rasteriser reads as unset.
std::optional<double> Length(std::string_view value) {
    std::size_t end = 0;
    const std::optional<double> number = LeadingNumber(value, end);
    if (!number) return std::nullopt;
    std::string_view unit = value.substr(end);
    while (!unit.empty() && IsSpace(unit.back()))
        unit.remove_suffix(1);
    struct Unit {
        std::string_view name;
        double pixels;
    };
    static constexpr std::array<Unit, 8> kUnits = {{{"px", 1},
                                                    {"pt", 96.0 / 72},
                                                    {"pc", 96.0 / 6},
                                                    {"mm", 96 / 25.4},
                                                    {"cm", 96 / 2.54},
                                                    {"in", 96},
                                                    {"em", 24},
                                                    {"ex", 24 * 0.52}}};
    if (unit == "%") return std::nullopt;
    for (const Unit& u : kUnits)
        if (unit == u.name) return *number * u.pixels;
    return *number;  // no unit, or one the rasteriser does not know either: pixels
}

}  // namespace

Vec2 SvgSize::Declared(std::string_view document) {
    const std::string_view tag = RootTag(document);
    double view[4] = {0, 0, 0, 0};
    if (const auto box = Attribute(tag, "viewBox")) {
        std::size_t at = 0;
        for (double& v : view) {
            std::size_t end = 0;
            v = LeadingNumber(box->substr(at), end).value_or(0);
            at = std::min(at + end, box->size());
        }
    }
    // A side given as 0, in %, or not at all takes the viewBox's.
    const auto side = [&tag](std::string_view name, double fallback) {
        const auto value = Attribute(tag, name);
        const std::optional<double> pixels = value ? Length(*value) : std::nullopt;
        return pixels && *pixels != 0 ? *pixels : fallback;
    };
    return {side("width", view[2]), side("height", view[3])};
}

}  // namespace qb
