#include "render/RasterSize.h"

#include <cstdint>
#include <cstdlib>

namespace qb {

namespace {

std::uint32_t Byte(std::string_view b, std::size_t at) {
    return static_cast<unsigned char>(b[at]);
}
std::uint32_t Big16(std::string_view b, std::size_t at) {
    return Byte(b, at) << 8 | Byte(b, at + 1);
}
std::uint32_t Big32(std::string_view b, std::size_t at) {
    return Big16(b, at) << 16 | Big16(b, at + 2);
}
std::uint32_t Little16(std::string_view b, std::size_t at) {
    return Byte(b, at) | Byte(b, at + 1) << 8;
}
std::uint32_t Little24(std::string_view b, std::size_t at) {
    return Little16(b, at) | Byte(b, at + 2) << 16;
}
std::uint32_t Little32(std::string_view b, std::size_t at) {
    return Little16(b, at) | Little16(b, at + 2) << 16;
}

// The first frame header (SOF0 to SOF15, less the markers that share the range) after the segments before it.
std::optional<RasterSize::Size> Jpeg(std::string_view b) {
    std::size_t at = 2;
    while (at + 4 <= b.size()) {
        if (Byte(b, at) != 0xFF) return std::nullopt;
        const std::uint32_t marker = Byte(b, at + 1);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            at += 2;
            continue;
        }
        const std::uint32_t length = Big16(b, at + 2);
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > b.size()) return std::nullopt;
            return RasterSize::Size{Big16(b, at + 7), Big16(b, at + 5)};
        }
        if (marker == 0xD9 || marker == 0xDA || length < 2) return std::nullopt;  // no frame before the data
        at += 2 + length;
    }
    return std::nullopt;
}

std::optional<RasterSize::Size> Bmp(std::string_view b) {
    if (b.size() < 26) return std::nullopt;
    if (Little32(b, 14) == 12) return RasterSize::Size{Little16(b, 18), Little16(b, 20)};  // the old OS/2 header
    // Width and height are signed; a negative height means the rows go top down.
    const auto width = static_cast<std::int32_t>(Little32(b, 18));
    const auto height = static_cast<std::int32_t>(Little32(b, 22));
    return RasterSize::Size{std::llabs(width), std::llabs(height)};
}

std::optional<RasterSize::Size> WebP(std::string_view b) {
    if (b.size() < 30) return std::nullopt;
    const std::string_view chunk = b.substr(12, 4);
    if (chunk == "VP8 ") return RasterSize::Size{Little16(b, 26) & 0x3FFF, Little16(b, 28) & 0x3FFF};
    if (chunk == "VP8L") {
        const std::uint32_t bits = Little32(b, 21);
        return RasterSize::Size{(bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1};
    }
    if (chunk == "VP8X") return RasterSize::Size{Little24(b, 24) + 1LL, Little24(b, 27) + 1LL};
    return std::nullopt;
}

}  // namespace

std::optional<RasterSize::Size> RasterSize::Declared(std::string_view b) {
    if (b.starts_with("\x89PNG\r\n\x1A\n")) {
        if (b.size() < 24 || b.substr(12, 4) != "IHDR") return std::nullopt;
        return Size{Big32(b, 16), Big32(b, 20)};
    }
    if (b.starts_with("\xFF\xD8")) return Jpeg(b);
    if (b.starts_with("GIF87a") || b.starts_with("GIF89a")) {
        if (b.size() < 10) return std::nullopt;
        return Size{Little16(b, 6), Little16(b, 8)};
    }
    if (b.starts_with("BM")) return Bmp(b);
    if (b.starts_with("RIFF") && b.size() >= 12 && b.substr(8, 4) == "WEBP") return WebP(b);
    return std::nullopt;
}

}  // namespace qb
