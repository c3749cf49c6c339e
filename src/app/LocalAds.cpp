#include "app/LocalAds.h"

#include <memory>

#include "LocalAdNetwork.h"

namespace quobble {

void AddLocalAds(qb::Platform& platform, const std::string& mode) {
    auto network = std::make_unique<qb::LocalAdNetwork>(mode);
    platform.engineAds = network->CreateEngineService();
    platform.ads = std::move(network);
}

}  // namespace quobble
