/*
 * Keeps one service installed at all times, falling back to one that never has a video, so Get can
 * dereference without a check.
 */
#include "device/EngineAds.h"

namespace qb {

namespace {

class NoEngineAds : public EngineAds {
    bool enabled() const override { return false; }
    bool IsReady() const override { return false; }
    bool Show(std::function<void(AdShowResult)>) override { return false; }
};

std::unique_ptr<EngineAds>& Current() {
    static std::unique_ptr<EngineAds> service = std::make_unique<NoEngineAds>();
    return service;
}

}  // namespace

EngineAds& EngineAds::Get() {
    return *Current();
}

void EngineAds::Set(std::unique_ptr<EngineAds> service) {
    // This destroys the old service, so references from Get end here.
    Current() = service ? std::move(service) : std::make_unique<NoEngineAds>();
}

}  // namespace qb
