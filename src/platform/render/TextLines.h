#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "base/Math.h"
#include "render/RichText.h"

namespace qb {

// A stretch of one line in one style, with its width in the text renderer's unit (whole pixels or fractions).
template <class Width>
struct TextSegmentOf {
    std::string text;
    Color color;
    bool bold = false;
    bool colored = false;
    Width width = 0;
};

template <class Width>
struct TextLineOf {
    std::vector<TextSegmentOf<Width>> segments;
    Width width = 0;
};

// Breaks styled runs into lines, as every text renderer does: words go onto a line while they fit `wrapWidth` (0:
// only line breaks break), spaces before a word that moves to a new line are dropped, and a word wider than the
// width gets a line of its own. `measure(text, bold)` gives a text's width; whole segments are measured again at the
// end, which takes in the kerning between fragments.
template <class Width, class Measure>
std::vector<TextLineOf<Width>> BreakTextLines(const std::vector<TextRun>& runs, Width wrapWidth, Measure measure) {
    struct Fragment {
        std::string text;
        const TextRun* run;
    };
    std::vector<TextLineOf<Width>> lines(1);
    std::vector<Fragment> word, spaces;
    const auto append = [](TextLineOf<Width>& line, const Fragment& fragment) {
        const TextRun& run = *fragment.run;
        if (!line.segments.empty()) {
            TextSegmentOf<Width>& last = line.segments.back();
            if (last.bold == run.bold && last.colored == run.colored && last.color == run.color) {
                last.text += fragment.text;
                return;
            }
        }
        line.segments.push_back({fragment.text, run.color, run.bold, run.colored, 0});
    };
    const auto widthOf = [&](const std::vector<Fragment>& fragments) {
        Width w = 0;
        for (const Fragment& f : fragments)
            w += measure(f.text, f.run->bold);
        return w;
    };
    const auto placeWord = [&] {
        if (word.empty()) return;
        const Width wordWidth = widthOf(word);
        Width spaceWidth = widthOf(spaces);
        if (wrapWidth > 0 && !lines.back().segments.empty() &&
            lines.back().width + spaceWidth + wordWidth > wrapWidth) {
            lines.emplace_back();
            spaces.clear();
            spaceWidth = 0;
        }
        TextLineOf<Width>& line = lines.back();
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
    for (TextLineOf<Width>& line : lines) {
        line.width = 0;
        for (TextSegmentOf<Width>& segment : line.segments) {
            segment.width = measure(segment.text, segment.bold);
            line.width += segment.width;
        }
    }
    return lines;
}

// The top left corner of a laid-out block of `blockSize` placed in a box by `align`, on whole pixels so glyph edges
// stay sharp. Each edge is worked out in double and held in `Real`, the renderer's coordinate type, before rounding.
template <class Real>
Vec2 AlignedTextOrigin(Vec2 boxCentre, Vec2 boxSize, Vec2 blockSize, TextAlign align) {
    const int column = static_cast<int>(align) % 3;
    const int row = static_cast<int>(align) / 3;
    const Real left = static_cast<Real>(boxCentre.x - boxSize.x * 0.5);
    const Real top = static_cast<Real>(boxCentre.y - boxSize.y * 0.5);
    const Real x = column == 0   ? left
                   : column == 1 ? static_cast<Real>(boxCentre.x - blockSize.x * 0.5)
                                 : static_cast<Real>(left + boxSize.x - blockSize.x);
    const Real y = row == 0   ? top
                   : row == 1 ? static_cast<Real>(boxCentre.y - blockSize.y * 0.5)
                              : static_cast<Real>(top + boxSize.y - blockSize.y);
    return {std::round(x), std::round(y)};
}

}  // namespace qb
