#include "app/Paths.h"

#include <cstdlib>

#ifndef QUOBBLE_RESOURCES_DIR
#define QUOBBLE_RESOURCES_DIR "resources"
#endif

namespace quobble {

std::filesystem::path DefaultResources() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (auto dir : {exe.parent_path() / "resources", exe.parent_path().parent_path() / "share/quobble/resources"})
            if (std::filesystem::is_directory(dir, ec)) return dir;
    }
    return QUOBBLE_RESOURCES_DIR;
}

std::filesystem::path DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // An XDG_DATA_HOME that is set but empty counts as unset; without HOME either, the folder is
    // relative to the working directory.
    std::filesystem::path base =
        xdg && *xdg ? std::filesystem::path(xdg) : (home ? std::filesystem::path(home) / ".local/share" : ".");
    return base / "quobble";
}

}  // namespace quobble
