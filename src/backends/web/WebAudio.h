#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "audio/Audio.h"

namespace qb {

// Sound through the page's Web Audio context. The browser build packs no WAV files: it lists each clip in kClips with
// its length (the WAV's, so the game times songs as every other backend does) and its compressed copies beside the
// page (Ogg Opus, and MP3 for a browser that decodes no Opus), fetched and decoded once the game runs (effects
// first); a clip the list lacks is the WAV file of the resources, as elsewhere. Effects are one-shot buffer sources;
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
    std::optional<double> ClipLength(const std::string& path) override;

    static constexpr const char* kClips = "Audio/clips.json";

private:
    class Music;
    std::unique_ptr<Music> music_;
    std::unordered_map<std::string, double> lengths_;
};

}  // namespace qb
