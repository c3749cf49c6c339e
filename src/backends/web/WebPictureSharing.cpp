#include "WebPictureSharing.h"

#include <string>

// In WebPictureSharing.js: 1 handed to the share sheet, 2 downloaded, 0 neither.
extern "C" int qb_share_picture(const char* path, int length);

namespace qb {

std::filesystem::path WebPictureSharing::PictureFile(const std::string& name) {
    return std::filesystem::path("/tmp") / name;
}

std::string WebPictureSharing::Share(const std::filesystem::path& file) {
    const std::string path = file.string();
    switch (qb_share_picture(path.data(), static_cast<int>(path.size()))) {
        case 1:
            return "Handed to the share sheet.";
        case 2:
            return "Downloaded as " + file.filename().string();
        default:
            return "The browser took no picture.";
    }
}

}  // namespace qb
