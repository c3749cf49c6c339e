#pragma once

#include <string_view>

#include "base/Math.h"

namespace qb {

// The size an SVG document declares on its root element, read without parsing the document, in pixels as the
// image library's rasteriser takes them (96 per inch): width and height in px, pt, pc, mm, cm, in, em, ex or no
// unit, each side falling back to the viewBox's when it is left out, 0 or given in %. A side nothing declares is 0
// (the shapes' bounds then decide); one too large for a double is infinite.
class SvgSize {
public:
    static Vec2 Declared(std::string_view document);
};

}  // namespace qb
