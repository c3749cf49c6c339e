#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "GameScene.h"
#include "SilentAudio.h"
#include "audio/Audio.h"
#include "scene/SceneObject.h"
#include "storage/Store.h"
#include "ui/GameMusic.h"

using namespace quobble;

namespace {

using quobble::test::CoreFixtures;
using quobble::test::GameScene;

std::string Clip(const char* name) {
    return (std::filesystem::path(QUOBBLE_RESOURCES_DIR) / "Audio" / name).string();
}

Data InOrderWithoutLooping() {
    Data record;
    record.active.music = true;
    record.music.gameMusic = {Clip("GameMusic1.wav"), Clip("GameMusic2.wav"), Clip("GameMusic3.wav")};
    record.music.menuMusic = Clip("MenuMusic.wav");
    record.music.pauseMusic = Clip("PauseMusic.wav");
    return record;
}

// Each change of music replaces the scheduled song change: after pauses and resumes the run music still moves on
// one song at a time.
TEST(GameMusicSongs, PausesAndResumesLeaveOneSongChangeScheduled) {
    qb::Audio::SetBackend(std::make_unique<qb::SilentAudio>());
    {
        GameScene s(CoreFixtures(InOrderWithoutLooping()));
        qb::Store::SetFloat("MusicVolume", 1);
        GameMusic* music = s.Add("Music")->Add<GameMusic>();
        s.Run(2);
        music->StartGameMusic();
        s.Run(2);
        for (int i = 0; i < 3; ++i) {
            music->StartPauseMusic();
            s.Run(1);
            music->StartGameMusic();
            s.Run(1);
        }
        const int songs = music->n;
        for (int frame = 0; frame < 60 * 40 && music->n == songs; ++frame)
            s.Frame();
        ASSERT_EQ(music->n, songs + 1) << "no song change came";
        s.Run(3);
        EXPECT_EQ(music->n, songs + 1);
    }
    qb::Audio::SetBackend(nullptr);
}

}  // namespace
