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

// The resources folder the templates are written to, removed at exit.
struct Folder {
    fs::path root = fs::temp_directory_path() / ("quobble-fuzz-scene-" + std::to_string(::getpid()));
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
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
    std::error_code ignored;
    fs::remove_all(folder.root, ignored);
    fs::create_directories(folder.root / "Game/Prefab/Fuzz");
    const std::vector<std::string_view> documents = Documents(input);
    for (std::size_t i = 1; i < documents.size(); ++i) {
        std::string name = std::to_string(i - 1);
        name.insert(0, 1, 'T');
        name.append(".json");
        std::ofstream(folder.root / "Game/Prefab/Fuzz" / name, std::ios::binary) << documents[i];
    }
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
