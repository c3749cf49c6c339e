#pragma once

#include <array>
#include <charconv>
#include <concepts>
#include <string>
#include <string_view>

namespace qb {

// Joins texts and integers into one of a few reused buffers, so log lines made in a running frame do not allocate
// once the buffers have grown. The view stays valid until three more Concat calls have been made.
template <class... Parts>
std::string_view Concat(const Parts&... parts) {
    static std::array<std::string, 4> buffers;
    static std::size_t next = 0;
    std::string& out = buffers[next];
    next = (next + 1) % buffers.size();
    out.clear();
    auto add = [&out](const auto& part) {
        using P = std::decay_t<decltype(part)>;
        if constexpr (std::integral<P> && !std::same_as<P, bool> && !std::same_as<P, char>) {
            char digits[24];
            auto [end, ec] = std::to_chars(digits, digits + sizeof digits, part);
            out.append(digits, end);
        } else {
            out.append(std::string_view(part));
        }
    };
    (add(parts), ...);
    return out;
}

}  // namespace qb
