/*
 * Converts between doubles and text the same way whether or not the standard library has the
 * floating-point charconv overloads. With them, both directions use the library; without them,
 * strtod and snprintf are fenced in to behave alike.
 */
#include "base/Number.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qb {

std::from_chars_result ParseDouble(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value);
#else
    // strtod takes blanks, a sign of "+", hex and "inf"; from_chars takes none of those, so neither does this.
    const std::string text(first, last);
    const char* s = text.c_str();
    const char* digits = s + (*s == '-' ? 1 : 0);
    if (!(*digits >= '0' && *digits <= '9') && !(*digits == '.' && digits[1] >= '0' && digits[1] <= '9'))
        return {first, std::errc::invalid_argument};
    // strtod would read "0x1F" as 31. Here only the "0" is taken, and the returned pointer stops
    // at the "x".
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        value = 0;
        return {first + (digits - s) + 1, std::errc()};
    }
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(s, &end);
    const char* stop = first + (end - s);
    // 1e400 sets ERANGE and yields infinity, so it is refused and value stays untouched. errno was
    // cleared above because strtod sets it only on error.
    if (errno == ERANGE && std::isinf(parsed)) return {stop, std::errc::result_out_of_range};
    value = parsed;
    return {stop, std::errc()};
#endif
}

namespace {

template <class F>
std::string Shortest(F value, int maxDigits) {
    char buffer[40];
#if defined(__cpp_lib_to_chars)
    (void)maxDigits;
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
#else
    // The fewest significant digits that read back; maxDigits always do.
    for (int digits = 1; digits <= maxDigits; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
        if (static_cast<F>(std::strtod(buffer, nullptr)) == value) break;
    }
    return buffer;
#endif
}

}  // namespace

std::string ShortestText(float value) {
    return Shortest(value, 9);
}

std::string ShortestText(double value) {
    return Shortest(value, 17);
}

}  // namespace qb
