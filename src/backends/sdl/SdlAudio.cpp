#include "SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "base/Log.h"

namespace qb {

namespace {

int MixVolume(float volume) {
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

// SDL_mixer's message for a file that is not there names its internals; say what is wrong instead.
std::string LoadError(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::exists(file, ec) ? std::string(Mix_GetError()) : "no file " + file.string();
}

}  // namespace

// Time is kept by our own clock from Update(), as the silent backend does, so clip timing reads the same in both.
class SdlAudio::Music : public MusicSource {
public:
    ~Music() override { Unload(); }

    void SetClip(const std::string& path) override {
        if (path == clip_ && music_) {
            Stop();
            return;
        }
        Unload();
        clip_ = path;
        length_ = 0;
        if (path.empty()) return;
        const std::filesystem::path file = Audio::Resolve(path);
        music_ = Mix_LoadMUS(file.string().c_str());
        if (!music_) {
            Log::Warning("Cannot load music \"" + path + "\": " + LoadError(file));
            return;
        }
        length_ = Audio::ClipLength(path);
    }
    const std::string& clip() const override { return clip_; }
    void Play() override {
        if (!music_) return;
        if (paused_) {
            Mix_ResumeMusic();
            paused_ = false;
            playing_ = true;
            return;
        }
        Mix_VolumeMusic(MixVolume(volume()));
        if (Mix_PlayMusic(music_, loop() ? -1 : 1) != 0) {
            Log::Warning("Cannot play music \"" + clip_ + "\": " + Mix_GetError());
            return;
        }
        playing_ = true;
        time_ = 0;
    }
    void Stop() override {
        if (playing_ || paused_) Mix_HaltMusic();
        playing_ = paused_ = false;
        time_ = 0;
    }
    void Pause() override {
        if (!playing_) return;
        Mix_PauseMusic();
        playing_ = false;
        paused_ = true;
    }
    bool isPlaying() const override { return playing_; }
    double time() const override { return time_; }

    void Advance(double dt) {
        if (!playing_) return;
        time_ += dt;
        if (length_ > 0 && time_ >= length_) {
            if (loop()) {
                time_ = std::fmod(time_, length_);
            } else {
                time_ = 0;
                playing_ = false;
            }
        }
        // The mixer may finish a little before or after our clock; it decides when the sound is over.
        if (!loop() && playing_ && !Mix_PlayingMusic()) {
            playing_ = false;
            time_ = 0;
        }
    }

protected:
    void OnVolumeChanged() override { Mix_VolumeMusic(MixVolume(volume())); }
    void OnLoopChanged() override {
        // SDL_mixer fixes the loop count when playback starts; restart from the same point to apply the change.
        if (!playing_ || !music_) return;
        const double at = time_;
        Mix_PlayMusic(music_, loop() ? -1 : 1);
        Mix_SetMusicPosition(at);
    }

private:
    void Unload() {
        if (!music_) return;
        Stop();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }

    Mix_Music* music_ = nullptr;
    std::string clip_;
    double length_ = 0;
    double time_ = 0;
    bool playing_ = false;
    bool paused_ = false;
};

std::unique_ptr<AudioBackend> SdlAudio::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("No audio device: ") + SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Warning(std::string("Cannot open the audio device: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<AudioBackend>(new SdlAudio());
}

SdlAudio::SdlAudio() : music_(std::make_unique<Music>()) {}

SdlAudio::~SdlAudio() {
    music_.reset();
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks_) {
        if (chunk) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

MusicSource& SdlAudio::music() {
    return *music_;
}

void SdlAudio::PlayOneShot(const std::string& path, float volume) {
    Mix_Chunk* chunk = Chunk(path);
    if (!chunk) return;
    // The channel's volume is set before it starts, so no buffer is mixed at the previous sound's volume.
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0) channel = Mix_GroupOldest(-1);
    if (channel < 0) return;
    Mix_Volume(channel, MixVolume(volume));
    Mix_PlayChannel(channel, chunk, 0);
}

void SdlAudio::Update(double dt) {
    music_->Advance(dt);
}

Mix_Chunk* SdlAudio::Chunk(const std::string& path) {
    if (auto it = chunks_.find(path); it != chunks_.end()) return it->second;
    const std::filesystem::path file = Audio::Resolve(path);
    Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
    if (!chunk) Log::Warning("Cannot load sound \"" + path + "\": " + LoadError(file));
    return chunks_[path] = chunk;
}

}  // namespace qb
