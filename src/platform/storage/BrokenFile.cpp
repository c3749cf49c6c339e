#include "storage/BrokenFile.h"

#include <cstdio>
#include <string>

#include "time/DateTime.h"

namespace qb {

namespace {

std::filesystem::path BrokenName(const std::filesystem::path& path) {
    const DateTime now = DateTime::LocalNow();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, ".broken-%04d%02d%02d-%02d%02d%02d", now.Year(), now.Month(), now.Day(),
                  now.Hour(), now.Minute(), now.Second());
    std::filesystem::path target = path.string() + stamp;
    std::error_code ec;  // a name the file system refuses is left to the rename, which says why
    for (int n = 2; std::filesystem::exists(target, ec); ++n)
        target = path.string() + stamp + "-" + std::to_string(n);
    return target;
}

}  // namespace

std::filesystem::path BrokenFile::MoveAside(const std::filesystem::path& file, std::error_code& error,
                                            std::initializer_list<const char*> companions) {
    const std::filesystem::path target = BrokenName(file);
    std::filesystem::rename(file, target, error);
    if (error) return {};
    for (const char* suffix : companions) {
        const std::filesystem::path companion = file.string() + suffix;
        // A companion that cannot be moved does not set `error`, since the main file already has
        // its new name.
        std::error_code ignored;
        if (std::filesystem::exists(companion, ignored)) {
            std::filesystem::rename(companion, target.string() + suffix, ignored);
        }
    }
    return target;
}

}  // namespace qb
