#include "device/PictureSharing.h"

namespace qb {

namespace {

class Nowhere : public PictureSharing {
    std::filesystem::path PictureFile(const std::string&) override { return {}; }
    std::string Share(const std::filesystem::path&) override { return "Pictures cannot be kept on this device."; }
};

std::unique_ptr<PictureSharing>& Current() {
    static std::unique_ptr<PictureSharing> sharing = std::make_unique<Nowhere>();
    return sharing;
}

}  // namespace

PictureSharing& PictureSharing::Get() {
    return *Current();
}

void PictureSharing::Set(std::unique_ptr<PictureSharing> sharing) {
    Current() = sharing ? std::move(sharing) : std::make_unique<Nowhere>();
}

}  // namespace qb
