#pragma once

#include <string>

namespace quobble {

// Checks before start-up that the configuration record loads; false with one line naming the file and the field.
bool CheckGameConfig(std::string& error);

}  // namespace quobble
