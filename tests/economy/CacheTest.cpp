#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "economy/Tools.h"
#include "scene/Resources.h"

using namespace quobble;

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the test's lifetime (nullopt: unset), then restores it.
class Env {
public:
    Env(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~Env() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

void Touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

// On quit the game empties its own cache folder, "quobble" under the user's cache directory, and touches nothing
// else: not the directory above it, not what links inside it point at, whatever the environment names.
TEST(CacheOnQuit, OnlyTheGamesOwnFolderIsEmptied) {
    const fs::path root = fs::temp_directory_path() / ("quobble-cache-" + std::to_string(getpid()));
    struct Case {
        const char* what;
        std::optional<std::string> xdg;  // relative to root when not absolute-looking
        std::optional<std::string> home;
        const char* game;  // the game's folder, relative to root; empty: none
    };
    const std::string r = root.string();
    const Case cases[] = {
        {"XDG cache directory", r + "/xdg", r + "/home", "xdg/quobble"},
        {"XDG directory with a trailing slash", r + "/xdg/", r + "/home", "xdg/quobble"},
        {"XDG directory naming the game's folder's parent by ..", r + "/xdg/quobble/..", r + "/home", "xdg/quobble"},
        {"relative XDG directory: ignored", "xdg", r + "/home", "home/.cache/quobble"},
        {"empty XDG directory: ignored", "", r + "/home", "home/.cache/quobble"},
        {"no XDG directory", std::nullopt, r + "/home", "home/.cache/quobble"},
        {"neither directory", std::nullopt, std::nullopt, ""},
        {"relative home", std::nullopt, "home", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root);
        // The game's possible folders with contents, and what sits beside and outside them.
        for (const char* dir : {"xdg/quobble", "home/.cache/quobble"}) {
            Touch(root / dir / "a.tmp");
            Touch(root / dir / "sub" / "b.tmp");
            fs::create_directory_symlink(root / "outside", root / dir / "link");
        }
        Touch(root / "xdg" / "beside.tmp");
        Touch(root / "home" / ".cache" / "beside.tmp");
        Touch(root / "outside" / "keep.tmp");
        {
            Env xdg("XDG_CACHE_HOME", c.xdg);
            Env home("HOME", c.home);
            Tools::DeleteCache();
        }
        for (const char* dir : {"xdg/quobble", "home/.cache/quobble"}) {
            const bool ours = std::string(c.game) == dir;
            EXPECT_TRUE(fs::is_directory(root / dir)) << dir << " itself stays";
            EXPECT_EQ(fs::is_empty(root / dir), ours) << dir;
        }
        EXPECT_TRUE(fs::exists(root / "xdg" / "beside.tmp"));
        EXPECT_TRUE(fs::exists(root / "home" / ".cache" / "beside.tmp"));
        EXPECT_TRUE(fs::exists(root / "outside" / "keep.tmp")) << "a link's target is not the game's";
    }
    fs::remove_all(root);
}

// A link in the place of the game's folder leads elsewhere (here: the directory above): it is left as it is.
TEST(CacheOnQuit, AFolderThatIsALinkIsNotFollowed) {
    const fs::path root = fs::temp_directory_path() / ("quobble-cache-link-" + std::to_string(getpid()));
    fs::remove_all(root);
    Touch(root / "xdg" / "precious.tmp");
    fs::create_directory_symlink(root / "xdg", root / "xdg" / "quobble");
    {
        Env xdg("XDG_CACHE_HOME", (root / "xdg").string());
        Tools::DeleteCache();
    }
    EXPECT_TRUE(fs::exists(root / "xdg" / "precious.tmp"));
    EXPECT_TRUE(fs::is_symlink(root / "xdg" / "quobble"));
    fs::remove_all(root);
}

}  // namespace
