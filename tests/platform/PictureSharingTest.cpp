#include <gtest/gtest.h>

#include <string>

#include "FolderPictureSharing.h"

namespace qb {
namespace {

// The pictures folder as the user's user-dirs.dirs names it; an entry that names none leaves ~/Pictures.
TEST(PictureSharing, ThePicturesFolderIsTheOneTheUsersDirsFileNames) {
    const struct {
        const char* file;
        const char* folder;  // "" for none named
    } cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/ann/Bilder"},
        {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"/srv/pics\"\n",
         "/srv/pics"},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", ""},
        {"XDG_PICTURES_DIR=\"relative/pics\"\n", ""},
        {"XDG_PICTURES_DIR=$HOME/Unquoted\n", ""},
        {"XDG_VIDEOS_DIR=\"$HOME/Videos\"\n", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(FolderPictureSharing::PicturesDirIn(c.file, "/home/ann"), std::filesystem::path(c.folder));
    }
}

}  // namespace
}  // namespace qb
