#include "GameMusic.h"

#include "audio/Audio.h"
#include "base/Log.h"
#include "base/Random.h"
#include "core/Initialization.h"
#include "scene/SceneObject.h"
#include "storage/Store.h"
#include "ui/StartMenu.h"

namespace quobble {

namespace {
bool MusicOn() {
    return Initialization::data && Initialization::data->active.music;
}
}  // namespace

void GameMusic::Describe(qb::Schema<GameMusic>& s) {
    s.Field("speed", &GameMusic::speed);
    s.Message("StartMenuMusic", &GameMusic::StartMenuMusic)
        .Message("StartGameMusic", &GameMusic::StartGameMusic)
        .Message("StartPauseMusic", &GameMusic::StartPauseMusic)
        .Message("StopMusic", &GameMusic::StopMusic);
}

void GameMusic::Start() {
    if (StartMenu::restarted)
        StartGameMusic();
    else
        StartMenuMusic();
}

void GameMusic::StartMenuMusic() {
    if (MusicOn()) FadeTo(Initialization::data->music.menuMusic, true);
}

void GameMusic::StartPauseMusic() {
    if (MusicOn()) FadeTo(Initialization::data->music.pauseMusic, true);
}

void GameMusic::StopMusic() {
    if (MusicOn()) FadeTo({}, false);
}

void GameMusic::StartGameMusic() {
    if (!MusicOn()) return;
    const auto& songs = Initialization::data->music.gameMusic;
    if (songs.empty()) return;
    const int count = static_cast<int>(songs.size());
    // In order, the index runs past the playlist's end; wrapping keeps it on a song.
    const int index = Initialization::data->music.shuffleSongs ? qb::Random::Range(0, count) : n % count;
    FadeTo(songs[index], true);
    Loop();
}

void GameMusic::Loop() {
    if (Initialization::data->music.loopSong) return;
    qb::MusicSource& source = qb::Audio::music();
    source.SetLoop(false);
    ++n;
    // A source that holds no clip yet has no length to wait for; the next song comes with the next entry point.
    const double length = source.clip().empty() ? 0 : qb::Audio::ClipLength(source.clip());
    if (length > 0) Invoke("StartGameMusic", static_cast<float>(length));
}

void GameMusic::FadeTo(const std::string& music, bool change) {
    // Every change of music replaces the song change scheduled for the run music; StartGameMusic schedules the
    // next one again. Left in place, each pause and resume would add another chain of changes.
    CancelInvoke("StartGameMusic");
    object()->StopRoutines("ChangeMusic");
    object()->StartRoutine(ChangeMusic(speed, qb::Store::GetFloat("MusicVolume"), music, change), "ChangeMusic");
}

qb::Routine GameMusic::ChangeMusic(float fadeSpeed, float maxVolume, std::string music, bool change) {
    qb::MusicSource& source = qb::Audio::music();
    const float step = fadeSpeed * maxVolume;
    while (source.volume() > 0) {
        source.SetVolume(source.volume() - step);
        co_await qb::WaitSeconds(0.1);
    }
    if (!change) co_return;
    source.SetClip(music);
    source.Play();
    while (source.volume() < maxVolume) {
        source.SetVolume(source.volume() + step);
        co_await qb::WaitSeconds(0.1);
    }
}

void GameMusic::ChangeVolume(float value) {
    if (!MusicOn()) {
        qb::Log::Error("<b>(Music)</b> Error: Can't change music volume because music is disabled in settings.");
        return;
    }
    qb::Audio::music().SetVolume(value);
}

QB_REGISTER(GameMusic);

}  // namespace quobble
