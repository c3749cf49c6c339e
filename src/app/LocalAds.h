#pragma once

#include <string>

#include "engine/Platform.h"

namespace quobble {

// The local ad network in its mode (fill, nofill, skip) with the engine's own rewarded videos on its overlay: every
// platform takes the two together, so the engine's video service is there wherever the network is.
void AddLocalAds(qb::Platform& platform, const std::string& mode);

}  // namespace quobble
