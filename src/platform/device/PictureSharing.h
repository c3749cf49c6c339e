#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace qb {

// Where a picture of the screen goes once it is written as a PNG: a desktop keeps it in a folder (the user's pictures
// folder), the browser hands it to the system's share sheet or downloads it. Without a backend there is nowhere.
class PictureSharing {
public:
    virtual ~PictureSharing() = default;
    // The file a picture named `name` (e.g. "Quobble-20261223-120000.png") is to be written to; empty when there is
    // nowhere to keep one.
    virtual std::filesystem::path PictureFile(const std::string& name) = 0;
    // The picture is in `file`: hand it on. Returns what the player is shown ("Saved to ...", a line or two).
    virtual std::string Share(const std::filesystem::path& file) = 0;

    static PictureSharing& Get();
    static void Set(std::unique_ptr<PictureSharing> sharing);
};

}  // namespace qb
