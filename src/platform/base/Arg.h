#pragma once

#include <string>
#include <variant>

namespace qb {

// The optional argument of a message call made by name (clip events, button clicks, delayed calls).
using Arg = std::variant<std::monostate, int, float, std::string>;

}  // namespace qb
