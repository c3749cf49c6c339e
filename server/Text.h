#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Text handling shared by the request parser and the two reply formats.
namespace lb::text {

// Decodes %XX escapes; '+' stays '+' (this is a path, not a form). Nothing on a malformed escape.
std::optional<std::string> PercentDecode(std::string_view escaped);

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

// A decimal number of 1 to 10 digits, no sign or blanks, at most `max`. Nothing otherwise.
std::optional<std::int64_t> ParseCount(std::string_view digits, std::int64_t max);

// A stored name as shown in a reply line or on the page: "|" becomes U+00A6 (broken bar) and every control
// character (U+0000 to U+001F, U+007F) a blank, so a name can never split a line or a field.
std::string DisplayName(std::string_view name);

// Escapes &, <, >, " and ' for HTML text and attribute values.
std::string HtmlEscape(std::string_view raw);

}  // namespace lb::text
