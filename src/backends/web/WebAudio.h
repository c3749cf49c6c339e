#pragma once

#include <memory>
#include <string>

#include "audio/Audio.h"

namespace qb {

// Sound through the page's Web Audio context: the clips are the resources' WAV files, decoded by the browser the
// first time they are asked for (every one under Audio/ is decoded at start). Effects are one-shot buffer sources;
// the music is one looping or single source whose gain follows the volume smoothly, so the game's stepwise fades
// glide. The music's playing state and position advance with the frames, as on every other backend, so the game
// sees the same music whether or not the browser lets the page play sound yet (it waits for a first tap or key).
class WebAudio : public AudioBackend {
public:
    WebAudio();
    ~WebAudio() override;

    MusicSource& music() override;
    void PlayOneShot(const std::string& path, float volume) override;
    void Update(double dt) override;

private:
    class Music;
    std::unique_ptr<Music> music_;
};

}  // namespace qb
