#pragma once

#include "device/PictureSharing.h"

namespace qb {

// The browser's way with a picture: the system's share sheet where the browser offers one for files, otherwise a
// download. The PNG is written into the page's memory file system first.
class WebPictureSharing : public PictureSharing {
public:
    std::filesystem::path PictureFile(const std::string& name) override;
    std::string Share(const std::filesystem::path& file) override;
};

}  // namespace qb
