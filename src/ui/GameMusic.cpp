#include "GameMusic.h"

#include <algorithm>
#include <cmath>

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
    const bool loopSong = Initialization::data->music.loopSong;
    FadeTo(songs[index], true, loopSong, !loopSong);
    Loop();
}

void GameMusic::Loop() {
    // The song that is starting times the next change (ChangeMusic schedules it once it plays).
    if (!Initialization::data->music.loopSong) ++n;
}

void GameMusic::FadeTo(const std::string& music, bool change, bool loop, bool followUp) {
    // Every change of music replaces the song change scheduled for the run music; StartGameMusic schedules the
    // next one again. Left in place, each pause and resume would add another chain of changes.
    CancelInvoke("StartGameMusic");
    object()->StopRoutines("ChangeMusic");
    object()->StartRoutine(ChangeMusic(speed, qb::Store::GetFloat("MusicVolume"), music, change, loop, followUp),
                           "ChangeMusic");
}

qb::Routine GameMusic::ChangeMusic(float fadeSpeed, float maxVolume, std::string music, bool change, bool loop,
                                   bool followUp) {
    qb::MusicSource& source = qb::Audio::music();
    const float step = fadeSpeed * maxVolume;
    while (source.volume() > 0) {
        source.SetVolume(source.volume() - step);
        co_await qb::WaitSeconds(0.1);
    }
    if (!change) co_return;
    source.SetClip(music);
    source.SetLoop(loop);
    source.Play();
    if (followUp) {
        // The next song's fade-out starts as this one nears its end, so the fade ends with the song: its steps, and
        // two more for waits that end on a later frame and a volume that lands just above 0.
        const double fadeOut = step > 0 ? (std::ceil(maxVolume / step) + 2) * 0.1 : 0;
        const double length = qb::Audio::ClipLength(music);
        if (length > 0) Invoke("StartGameMusic", static_cast<float>(std::max(length - fadeOut, 0.1)));
    }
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
