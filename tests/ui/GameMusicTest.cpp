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

// One frame of the scene and of the audio it plays, as the game's loop runs them.
void Step(GameScene& s) {
    s.Frame();
    qb::Audio::Update(1.0 / 60);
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
    // The backend is in place before the scene is built and removed after the inner block has
    // destroyed it, so the scene has a backend for its whole life.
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
        // Gives up after 2400 frames, so a lost song change fails instead of hanging.
        for (int frame = 0; frame < 60 * 40 && music->n == songs; ++frame)
            s.Frame();
        ASSERT_EQ(music->n, songs + 1) << "no song change came";
        // Leftover changes would fire close behind the first, so a few more steps would push the
        // number past songs + 1.
        s.Run(3);
        EXPECT_EQ(music->n, songs + 1);
    }
    qb::Audio::SetBackend(nullptr);
}

// Each change of the run music is timed by the song that is starting: every song plays to its end (its fade-out
// falls in its last half second) and the next begins right after it; shuffled or in order alike.
TEST(GameMusicSongs, EachSongPlaysToItsEndAndTheNextFollowsIt) {
    qb::Audio::SetBackend(std::make_unique<qb::SilentAudio>());
    for (bool shuffle : {false, true}) {
        SCOPED_TRACE(shuffle ? "shuffled" : "in order");
        Data record = InOrderWithoutLooping();
        record.music.shuffleSongs = shuffle;
        GameScene s(CoreFixtures(record));
        qb::Store::SetFloat("MusicVolume", 1);
        GameMusic* music = s.Add("Music")->Add<GameMusic>();
        s.Run(2);
        music->StartGameMusic();
        const qb::MusicSource& source = qb::Audio::music();
        std::string clip;
        double played = 0, silent = 0;
        int changes = 0;
        for (int frame = 0; frame < 60 * 100; ++frame) {
            Step(s);
            // A shuffle may start the same song again: it then begins from its start.
            const bool again = source.clip() == clip && source.isPlaying() && source.time() < played - 1;
            if (source.clip() != clip || again) {
                if (!clip.empty() && clip != record.music.menuMusic) {
                    SCOPED_TRACE(clip);
                    EXPECT_GE(played, qb::Audio::ClipLength(clip) - 0.55) << "cut short";
                    EXPECT_LE(silent, 0.05) << "silence before the next song";
                    ++changes;
                }
                clip = source.clip();
                played = silent = 0;
            }
            if (source.isPlaying())
                played = source.time();
            else
                silent += 1.0 / 60;
        }
        EXPECT_GE(changes, 3);
    }
    qb::Audio::SetBackend(nullptr);
}

// The pause music repeats for as long as the pause lasts, whatever the run music switched off before it.
TEST(GameMusicSongs, ThePauseMusicLoopsWhilePaused) {
    qb::Audio::SetBackend(std::make_unique<qb::SilentAudio>());
    {
        GameScene s(CoreFixtures(InOrderWithoutLooping()));
        qb::Store::SetFloat("MusicVolume", 1);
        GameMusic* music = s.Add("Music")->Add<GameMusic>();
        s.Run(1);
        music->StartGameMusic();
        s.Run(5);
        music->StartPauseMusic();
        for (int frame = 0; frame < 60 * 45; ++frame)
            Step(s);
        EXPECT_EQ(qb::Audio::music().clip(), Clip("PauseMusic.wav"));
        EXPECT_TRUE(qb::Audio::music().isPlaying());
    }
    qb::Audio::SetBackend(nullptr);
}

}  // namespace
