// The scene and template loader: a scene document followed by template documents, separated by lines "---",
// which the scene reaches as "Game/Prefab/Fuzz/T0", "Game/Prefab/Fuzz/T1", ... (as templates, and as clips). Any
// input builds, or is refused with one LoadError line.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "anim/Clip.h"
#include "base/JsonText.h"
#include "fuzz/FuzzTarget.h"
#include "scene/FieldCodec.h"
#include "scene/Resources.h"
#include "scene/SceneLoader.h"
#include "scene/SceneObject.h"

using quobble::fuzz::FuzzCheck;

namespace {

namespace fs = std::filesystem;

// The resources folder the templates are written to (in memory where there is a tmpfs), removed at exit.
struct Folder {
    fs::path root = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                    ("quobble-fuzz-scene-" + std::to_string(::getpid()));
    fs::path templates = root / "Game/Prefab/Fuzz";
    std::size_t written = 0;  // T0 .. T<written - 1> exist
    Folder() { fs::create_directories(templates); }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    static std::string Name(std::size_t i) {
        std::string name = std::to_string(i);
        name.insert(0, 1, 'T');
        name.append(".json");
        return name;
    }
};

std::vector<std::string_view> Documents(std::string_view input) {
    std::vector<std::string_view> documents;
    for (;;) {
        const std::size_t split = input.find("\n---\n");
        documents.push_back(input.substr(0, split));
        if (split == std::string_view::npos) return documents;
        input.remove_prefix(split + 5);
    }
}

}  // namespace

QUOBBLE_FUZZ_TARGET(scene) {
    static Folder folder;
    const fs::path previous = qb::Resources::Root();
    const std::vector<std::string_view> documents = Documents(input);
    for (std::size_t i = 1; i < documents.size(); ++i)
        std::ofstream(folder.templates / Folder::Name(i - 1), std::ios::binary) << documents[i];
    for (std::size_t i = documents.size() - 1; i < folder.written; ++i)
        fs::remove(folder.templates / Folder::Name(i));
    folder.written = documents.size() - 1;
    qb::Resources::SetRoot(folder.root);
    qb::Clip::ClearCache();

    nlohmann::json scene;
    std::string error;
    if (qb::JsonText::Parse(documents[0], scene, error) && scene.is_object() && scene.contains("objects") &&
        scene["objects"].is_array()) {
        try {
            auto roots = qb::SceneLoader::BuildRoots(scene["objects"], "Fuzz.json");
        } catch (const qb::LoadError& e) {
            const std::string what = e.what();
            FuzzCheck(what.find('\n') == std::string::npos, "a refusal is one line");
        }
    }
    qb::Resources::SetRoot(previous);
    qb::Clip::ClearCache();
}
