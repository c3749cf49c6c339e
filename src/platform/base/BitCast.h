#pragma once

#include <cstring>

namespace qb {

// The bits of a value as another type of its size: std::bit_cast, which the browser build's library lacks.
template <class To, class From>
To BitCast(const From& value) {
    static_assert(sizeof(To) == sizeof(From));
    To bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace qb
