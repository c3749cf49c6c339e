#include "scene/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

#include "base/JsonText.h"
#include "scene/Scene.h"
#include "scene/SceneLoader.h"

namespace qb {

namespace {
std::filesystem::path& RootPath() {
    static std::filesystem::path root = "resources";
    return root;
}
// The transparent comparator lets find take a string_view without building a string for the
// lookup.
std::map<std::string, TemplateRef, std::less<>>& Cache() {
    static std::map<std::string, TemplateRef, std::less<>> cache;
    return cache;
}
std::filesystem::path& UserCacheOverride() {
    static std::filesystem::path p;
    return p;
}

// The user's cache directory: $XDG_CACHE_HOME when it is absolute (the XDG rule: a relative one is ignored), else
// $HOME/.cache; empty when neither names an absolute folder.
std::filesystem::path UserCacheDirectory() {
    // An override wins over both environment variables; an empty one counts as not set.
    if (!UserCacheOverride().empty()) return UserCacheOverride();
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && std::filesystem::path(xdg).is_absolute()) return xdg;
    const char* home = std::getenv("HOME");
    if (home && std::filesystem::path(home).is_absolute()) return std::filesystem::path(home) / ".cache";
    return {};
}
}  // namespace

void Resources::SetRoot(std::filesystem::path root) {
    RootPath() = std::move(root);
    ClearCache();
}

const std::filesystem::path& Resources::Root() {
    return RootPath();
}

std::filesystem::path Resources::File(std::string_view path) {
    std::filesystem::path p = RootPath() / std::filesystem::path(std::string(path));
    // With the default root, "Data/Data" becomes resources/Data/Data.json, while "Data/x.json"
    // keeps its name.
    if (!p.has_extension()) p += ".json";
    return p;
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view path, std::string* error) {
    auto file = File(path);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = file.string() + ": cannot read the file";
        return std::nullopt;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    nlohmann::json json;
    std::string problem;
    if (!JsonText::Parse(text, json, problem)) {
        if (error) *error = file.string() + ": not valid JSON, " + problem;
        return std::nullopt;
    }
    return json;
}

TemplateRef Resources::LoadTemplate(std::string_view path) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    auto file = File(path);
    // A name from a scene file: one too long for the file system is as missing as one that is not there.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    std::string error;
    auto json = LoadJson(path, &error);
    if (!json) throw LoadError(error);

    auto t = std::make_shared<Template>();
    t->path = std::string(path);
    t->name = file.stem().string();
    t->file = file.string();
    t->tree = std::move(*json);
    cache.emplace(std::string(path), t);  // before building, so a template may name itself in a field
    try {
        t->prototype = SceneLoader::BuildPrototype(*t);
    } catch (...) {
        cache.erase(std::string(path));
        throw;
    }
    return t;
}

std::vector<TemplateRef> Resources::LoadAll(std::string_view folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    auto dir = RootPath() / std::filesystem::path(std::string(folder));
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (it->is_regular_file(kind) && it->path().extension() == ".json") files.push_back(it->path());
    }
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });
    std::vector<TemplateRef> out;
    for (auto& f : files) {
        std::string p = std::string(folder) + "/" + f.stem().string();
        if (auto t = LoadTemplate(p)) out.push_back(t);
    }
    return out;
}

void Resources::ClearCache() {
    Cache().clear();
}

std::filesystem::path Resources::CacheFolder() {
    const std::filesystem::path base = UserCacheDirectory();
    if (base.empty()) return {};
    // Always a folder of our own below the user's directory, whatever that directory is set to.
    std::filesystem::path p = base / "quobble";
    // A failure to create the folder is not reported; the path is returned either way.
    std::error_code ec;
    std::filesystem::create_directories(p, ec);
    return p;
}

void Resources::SetUserCacheDirectory(std::filesystem::path folder) {
    UserCacheOverride() = std::move(folder);
}

}  // namespace qb
