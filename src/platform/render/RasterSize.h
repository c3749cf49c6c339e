#pragma once

#include <optional>
#include <string_view>

namespace qb {

// The pixel size a raster image declares in its header, read without decoding it, so a file that claims more than
// any sprite needs is refused before the image library allocates its pixels: PNG, JPEG, GIF, BMP and WebP.
// Nothing for another format or a header cut short.
class RasterSize {
public:
    struct Size {
        long long width = 0, height = 0;
    };
    static std::optional<Size> Declared(std::string_view bytes);
};

}  // namespace qb
