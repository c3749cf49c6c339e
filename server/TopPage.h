#pragma once

#include <string>
#include <vector>

#include "Entry.h"

namespace lb {

// The read-only web page of the top list: one HTML document with its style inline, no script, every name escaped.
class TopPage {
public:
    static std::string Render(const std::vector<Entry>& entries);
};

}  // namespace lb
