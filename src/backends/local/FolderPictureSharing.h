#pragma once

#include <filesystem>
#include <string>

#include "device/PictureSharing.h"

namespace qb {

// Keeps pictures in one folder, made when the first one is written: on the desktop the user's pictures folder, in a
// headless run the data folder's "Pictures".
class FolderPictureSharing : public PictureSharing {
public:
    explicit FolderPictureSharing(std::filesystem::path folder) : folder_(std::move(folder)) {}

    std::filesystem::path PictureFile(const std::string& name) override;
    std::string Share(const std::filesystem::path& file) override;

    // The XDG pictures folder: XDG_PICTURES_DIR of user-dirs.dirs (in $XDG_CONFIG_HOME, else ~/.config), else
    // ~/Pictures; empty without a home folder.
    static std::filesystem::path XdgPicturesFolder();
    // XDG_PICTURES_DIR read from the text of a user-dirs.dirs file, "$HOME" expanded; empty when it names none.
    static std::filesystem::path PicturesDirIn(const std::string& userDirs, const std::filesystem::path& home);

private:
    std::filesystem::path folder_;
};

}  // namespace qb
