#include "FolderPictureSharing.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "base/Log.h"

namespace qb {

std::filesystem::path FolderPictureSharing::PictureFile(const std::string& name) {
    if (folder_.empty()) return {};
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) {
        Log::Warning("Cannot make the pictures folder " + folder_.string() + ": " + ec.message());
        return {};
    }
    // Absolute, so the preview reads the same file whatever folder the resources are in.
    const std::filesystem::path folder = std::filesystem::absolute(folder_, ec);
    return (ec ? folder_ : folder) / name;
}

// The folder on one line (the home folder as "~"), the file's name on the next.
std::string FolderPictureSharing::Share(const std::filesystem::path& file) {
    std::string folder = file.parent_path().string();
    const char* home = std::getenv("HOME");
    const std::string homeDir = home && *home == '/' ? home : "";
    if (!homeDir.empty() && folder.rfind(homeDir + "/", 0) == 0) folder.replace(0, homeDir.size(), 1, '~');
    return "Saved to " + folder + "/\n" + file.filename().string();
}

std::filesystem::path FolderPictureSharing::PicturesDirIn(const std::string& userDirs,
                                                          const std::filesystem::path& home) {
    std::istringstream lines(userDirs);
    for (std::string line; std::getline(lines, line);) {
        constexpr std::string_view key = "XDG_PICTURES_DIR=";
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
            value.pop_back();
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') return {};
        value = value.substr(1, value.size() - 2);
        // The file's own rule: an absolute path or one that starts with $HOME; "$HOME/" alone means none set.
        if (value.rfind("$HOME", 0) == 0) {
            const std::string rest = value.substr(5);
            if (rest.empty() || rest == "/") return {};
            if (rest.front() != '/') return {};
            return home.empty() ? std::filesystem::path() : home / rest.substr(1);
        }
        return value.front() == '/' ? std::filesystem::path(value) : std::filesystem::path();
    }
    return {};
}

std::filesystem::path FolderPictureSharing::XdgPicturesFolder() {
    const char* homeVar = std::getenv("HOME");
    const std::filesystem::path home = homeVar && *homeVar == '/' ? homeVar : "";
    const char* configVar = std::getenv("XDG_CONFIG_HOME");
    const std::filesystem::path config = configVar && *configVar == '/' ? std::filesystem::path(configVar)
                                         : home.empty()                 ? ""
                                                                        : home / ".config";
    if (!config.empty()) {
        std::ifstream in(config / "user-dirs.dirs");
        std::stringstream text;
        text << in.rdbuf();
        if (auto dir = PicturesDirIn(text.str(), home); !dir.empty()) return dir;
    }
    return home.empty() ? std::filesystem::path() : home / "Pictures";
}

}  // namespace qb
