#pragma once

#include <array>
#include <charconv>
#include <concepts>
#include <cstdio>
#include <string>
#include <string_view>

namespace qb {

// Text joined from pieces, kept inside the value for lines up to kInline bytes so that building a log line in a
// running frame does not allocate. It lives as long as the value does, like any string.
class JoinedText {
public:
    static constexpr std::size_t kInline = 240;

    void Append(std::string_view part) {
        if (spill_.empty() && size_ + part.size() <= kInline) {
            part.copy(inline_.data() + size_, part.size());
            size_ += part.size();
            return;
        }
        if (spill_.empty()) spill_.assign(inline_.data(), size_);
        spill_.append(part);
    }
    std::string_view view() const { return spill_.empty() ? std::string_view(inline_.data(), size_) : spill_; }
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }

private:
    std::array<char, kInline> inline_;
    std::size_t size_ = 0;
    std::string spill_;
};

// Joins texts and integers: Concat("Road Lane is currently: ", lane).
template <class... Parts>
JoinedText Concat(const Parts&... parts) {
    JoinedText out;
    auto add = [&out](const auto& part) {
        using P = std::decay_t<decltype(part)>;
        if constexpr (std::integral<P> && !std::same_as<P, bool> && !std::same_as<P, char>) {
            char digits[24];
            auto [end, ec] = std::to_chars(digits, digits + sizeof digits, part);
            out.Append(std::string_view(digits, static_cast<std::size_t>(end - digits)));
        } else {
            out.Append(std::string_view(part));
        }
    };
    (add(parts), ...);
    return out;
}

// The text with its control characters written as escapes (\n, \t, \u001b): names and keys echoed from a file
// can then never split a message into two lines.
inline std::string OneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7F) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", u);
            out += escape;
        }
    }
    return out;
}

}  // namespace qb
