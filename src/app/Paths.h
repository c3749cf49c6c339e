#pragma once

#include <filesystem>

namespace quobble {

// The resources folder: `resources` beside the binary, an installed share/quobble/resources, else the source tree's.
std::filesystem::path DefaultResources();
// The player's data folder: quobble under $XDG_DATA_HOME, else ~/.local/share.
std::filesystem::path DefaultDataDir();

}  // namespace quobble
