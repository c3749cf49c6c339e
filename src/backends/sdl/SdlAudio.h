#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "audio/Audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace qb {

// Sound through SDL_mixer: music streamed as Mix_Music, effects as chunks loaded once per path.
class SdlAudio : public AudioBackend {
public:
    // Opens the audio device; when it cannot, logs one warning and returns null (the caller picks another backend).
    static std::unique_ptr<AudioBackend> Open();
    ~SdlAudio() override;

    MusicSource& music() override;
    void PlayOneShot(const std::string& path, float volume) override;
    void Update(double dt) override;

    static constexpr int kChannels = 16;

private:
    class Music;
    SdlAudio();
    Mix_Chunk* Chunk(const std::string& path);

    std::unique_ptr<Music> music_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // null for a path that failed to load
};

}  // namespace qb
