#pragma once

#include <charconv>
#include <string>

namespace qb {

// std::from_chars for doubles, also where the standard library lacks the floating-point overloads (libc++ 14, the
// browser build's): the same text is taken (no blanks, no "+", no hex), and a number beyond a double is out of range.
std::from_chars_result ParseDouble(const char* first, const char* last, double& value);
// The shortest decimal text that reads back as the same float (0.1f gives "0.1").
std::string ShortestText(float value);
// The same for a double.
std::string ShortestText(double value);

}  // namespace qb
