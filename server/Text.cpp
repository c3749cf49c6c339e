/*
 * Checks and rewrites text byte by byte, both for incoming escapes and numbers and for names on
 * their way to output. The functions keep no state between calls, and those that can reject input
 * return nothing or false instead of throwing.
 */
#include "Text.h"

namespace lb::text {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> PercentDecode(std::string_view escaped) {
    std::string out;
    out.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '%') {
            out += escaped[i];
            continue;
        }
        // Two characters must follow: "%41" becomes "A", while "%4" at the end is rejected.
        if (i + 2 >= escaped.size()) return std::nullopt;
        const int high = HexValue(escaped[i + 1]);
        const int low = HexValue(escaped[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        int length = 0;
        std::uint32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            // The lead bytes C0 and C1 are left out, because they could only start overlong forms.
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > bytes.size()) return false;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // The smallest code for each length is enforced here: E0 80 AF decodes to 2F, below 800
        // hex, and is rejected. Two-byte forms need no test, as their lead range covers it.
        if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

std::optional<std::int64_t> ParseCount(std::string_view digits, std::int64_t max) {
    // Ten digits stay far below the 64-bit limit, so the sum cannot overflow. Leading zeros pass:
    // "007" gives 7.
    if (digits.empty() || digits.size() > 10) return std::nullopt;
    std::int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > max) return std::nullopt;
    return value;
}

std::string DisplayName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        // Bytes of multi-byte UTF-8 characters are 80 hex or more, so testing single bytes never
        // splits such a character.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '|')
            out += "\xC2\xA6";
        else if (byte < 0x20 || byte == 0x7F)
            out += ' ';
        else
            out += c;
    }
    return out;
}

std::string HtmlEscape(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    // One pass over the input, so an ampersand written by an escape is not escaped again; escaping
    // a text twice would change it.
    for (char c : raw) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace lb::text
