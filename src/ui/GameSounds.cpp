/*
 * Plays one-shot clips at one shared volume for static callers and the ButtonClicked message, with
 * the sounds setting checked at play time, so switching it off silences the next call.
 */
#include "GameSounds.h"

#include <algorithm>

#include "audio/Audio.h"
#include "base/Log.h"
#include "core/Initialization.h"

namespace quobble {

namespace {
bool SoundsOn() {
    return Initialization::data && Initialization::data->active.sounds;
}
}  // namespace

void GameSounds::Describe(qb::Schema<GameSounds>& s) {
    s.Message("ButtonClicked", &GameSounds::ButtonClicked);
}

void GameSounds::Play(const std::string& clip) {
    if (!SoundsOn() || clip.empty()) return;
    qb::Audio::PlayOneShot(clip, volume);
}

void GameSounds::ChangeVolume(float value) {
    if (!SoundsOn()) {
        qb::Log::Error("<b>(Sounds)</b> Error: Can't change sounds volume because sounds are disabled in settings.");
        return;
    }
    // Out-of-range input is pulled to the nearest end: 1.4 is stored as 1 and -0.2 as 0.
    volume = std::clamp(value, 0.0f, 1.0f);
}

void GameSounds::ButtonClicked() {
    if (SoundsOn()) Play(Initialization::data->sounds.buttonClick);
}

QB_REGISTER(GameSounds);

}  // namespace quobble
