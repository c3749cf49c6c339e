#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Math.h"

namespace qb {

enum class TextAlign {
    TopLeft,
    TopCenter,
    TopRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};

// A stretch of rich text in one style. colored tells a <color> tag set the colour; other runs take the base colour.
struct TextRun {
    std::string text;
    Color color;
    bool bold = false;
    bool colored = false;
    bool operator==(const TextRun&) const = default;
};

// Splits rich text into styled runs: <b>..</b> is bold, <color=name>, <color=#RRGGBB> and <color=#RRGGBBAA> ..
// </color> colour (quotes around the value are allowed); tags nest; <noparse>..</noparse> is taken literally (to
// the end when it is not closed). Anything else in angle brackets, a closing tag with nothing open and a colour that
// does not parse are kept as literal text. Adjacent runs of one style merge.
std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor = {}, bool baseBold = false);
// Rich text that shows `text` exactly, tags and all (names typed by players).
std::string PlainText(std::string_view text);
// A rich-text colour value: a name (red, green, blue, yellow, white, black, orange, grey/gray, cyan, magenta, lime,
// purple, brown, ...; any case) or #RRGGBB / #RRGGBBAA.
std::optional<Color> ParseTextColor(std::string_view value);

}  // namespace qb
