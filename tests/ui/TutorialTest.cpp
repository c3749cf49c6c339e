#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "anim/Clip.h"
#include "anim/Clips.h"
#include "engine/Engine.h"
#include "scene/Resources.h"
#include "ui/Tutorial.h"
#include "widgets/Button.h"

using namespace quobble;

namespace {

namespace fs = std::filesystem;

// The real tutorial scene and its clips, beside a stand-in main scene so that loading it is all that can be seen.
class TutorialScene : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = qb::Resources::Root();
        dir_ = fs::temp_directory_path() / ("quobble-tutorial-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "Scenes");
        const fs::path real = QUOBBLE_RESOURCES_DIR;
        fs::create_directory_symlink(real / "Clips", dir_ / "Clips");
        fs::create_directory_symlink(real / "Data", dir_ / "Data");
        fs::copy_file(real / "Scenes/Tutorial.json", dir_ / "Scenes/Tutorial.json");
        std::ofstream(dir_ / "Scenes/Quobble.json") << R"({"objects": []})";
        // The root changes first and the caches are emptied after it, so nothing loaded from the
        // earlier root is served in this test.
        qb::Resources::SetRoot(dir_);
        qb::Resources::ClearCache();
        qb::Clip::ClearCache();
    }
    void TearDown() override {
        qb::Resources::SetRoot(previous_);
        qb::Resources::ClearCache();
        qb::Clip::ClearCache();
        fs::remove_all(dir_);
    }
    void Run(qb::Engine& engine, double seconds) {
        // The product is cut to a whole number, so 0.5 s runs 30 frames.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i)
            engine.Frame(1.0 / 60);
    }
    qb::SceneObject* Find(qb::Engine& engine, const char* path) { return engine.scene()->Root("Canvas")->Find(path); }

    fs::path dir_, previous_;
};

TEST_F(TutorialScene, NextShowsJumpingThenTheJumpButtonThenLoadsTheGame) {
    qb::Engine engine;
    engine.LoadScene("Tutorial");
    Run(engine, 1);
    Tutorial* tutorial = Find(engine, "Tutorial")->Get<Tutorial>();
    ASSERT_NE(tutorial, nullptr);
    ASSERT_NE(tutorial->anim, nullptr);
    auto* next = Find(engine, "Next")->Get<qb::Button>();

    struct Step {
        const char* demonstration;
        const char* caption;
    };
    for (Step step : {Step{"Jumping", "Tutorial/Captions/Jump"}, Step{"JumpButton", "Tutorial/Captions/Button"}}) {
        SCOPED_TRACE(step.demonstration);
        next->Click();
        // A click does not show the next demonstration at once: the shrinking clip plays first,
        // and the half second below is long enough for the demonstration to take over.
        EXPECT_EQ(tutorial->anim->currentClip(), "CircleShrink");
        Run(engine, 0.5);
        EXPECT_EQ(tutorial->anim->currentClip(), step.demonstration);
        EXPECT_TRUE(tutorial->anim->IsPlaying());
        EXPECT_TRUE(Find(engine, step.caption)->activeSelf());
        EXPECT_EQ(engine.sceneName(), "Tutorial");
    }
    // The third click has no demonstration left to show, so the same half second ends in the main
    // scene.
    next->Click();
    Run(engine, 0.5);
    EXPECT_EQ(engine.sceneName(), "Quobble");
}

}  // namespace
