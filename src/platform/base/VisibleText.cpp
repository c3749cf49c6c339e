#include "base/VisibleText.h"

#include <cstddef>

namespace qb {

namespace {

constexpr char32_t kNotUtf8 = 0xFFFD;  // the replacement character, which shows

// The code point starting at text[i], and the index after it; a byte that starts no character reads as kNotUtf8.
char32_t Next(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) return lead;
    if (lead < 0xC0 || lead >= 0xF8) return kNotUtf8;
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    char32_t cp = lead & (0x3F >> extra);
    std::size_t j = i;
    for (; extra > 0; --extra, ++j) {
        if (j >= text.size() || (static_cast<unsigned char>(text[j]) & 0xC0) != 0x80) return kNotUtf8;
        cp = (cp << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
    }
    i = j;
    return cp;
}

bool Invisible(char32_t c) {
    if (c <= 0x20 || (c >= 0x7F && c <= 0xA0)) return true;  // controls, the space, no-break space
    switch (c) {
        case 0x00AD:  // soft hyphen
        case 0x115F:
        case 0x1160:  // Hangul fillers
        case 0x1680:  // Ogham space
        case 0x180E:  // Mongolian vowel separator
        case 0x202F:  // narrow no-break space
        case 0x205F:  // medium mathematical space
        case 0x2800:  // blank Braille cell
        case 0x3000:  // ideographic space
        case 0x3164:  // Hangul filler
        case 0xFEFF:  // zero width no-break space
        case 0xFFA0:  // halfwidth Hangul filler
            return true;
        default:
            break;
    }
    return (c >= 0x2000 && c <= 0x200F) ||  // the sized spaces, zero width space and joiners, direction marks
           (c >= 0x2028 && c <= 0x202E) ||  // line and paragraph separators, direction embeddings
           (c >= 0x2060 && c <= 0x206F);    // word joiner, invisible operators, direction isolates
}

}  // namespace

bool HasVisibleCharacter(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();)
        if (!Invisible(Next(utf8, i))) return true;
    return false;
}

}  // namespace qb
