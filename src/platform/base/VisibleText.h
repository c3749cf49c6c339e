#pragma once

#include <string_view>

namespace qb {

// Whether UTF-8 text shows anything: at least one character that is not a blank of any script (spaces, the
// ideographic space, no-break spaces), a line or format control, or one of the letters that draw as nothing (zero
// width spaces and joiners, Hangul fillers, the blank Braille cell). Bytes that are no UTF-8 count as shown.
bool HasVisibleCharacter(std::string_view utf8);

}  // namespace qb
