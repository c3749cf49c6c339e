#include "WebAudio.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "base/Log.h"

// The page side (WebAudio.js): Module.qbAudio holds the context, the decoded buffers by file (a promise while decoding)
// and the music's source and gain.
extern "C" {
void qb_audio_init(const char* clips);
void qb_audio_preload(const char* folder);
void qb_audio_close();
void qb_audio_one_shot(const char* path, float volume);
void qb_audio_music_play(const char* path, double offset, int loop, float volume);
void qb_audio_music_stop();
void qb_audio_music_volume(float volume);
void qb_audio_music_loop(int loop);
}

namespace qb {

class WebAudio::Music : public MusicSource {
public:
    void SetClip(const std::string& path) override {
        if (playing_ || paused_) Stop();
        clip_ = path;
        length_ = path.empty() ? 0 : Audio::ClipLength(path);
    }
    const std::string& clip() const override { return clip_; }
    void Play() override {
        if (clip_.empty()) return;
        if (!paused_) time_ = 0;
        paused_ = false;
        playing_ = true;
        qb_audio_music_play(Audio::Resolve(clip_).c_str(), time_, loop() ? 1 : 0, volume());
    }
    void Stop() override {
        if (!playing_ && !paused_) return;
        playing_ = paused_ = false;
        time_ = 0;
        qb_audio_music_stop();
    }
    void Pause() override {
        if (!playing_) return;
        playing_ = false;
        paused_ = true;
        qb_audio_music_stop();
    }
    bool isPlaying() const override { return playing_; }
    double time() const override { return time_; }

    void Advance(double dt) {
        if (!playing_) return;
        time_ += dt;
        if (length_ <= 0 || time_ < length_) return;
        if (loop()) {
            time_ = std::fmod(time_, length_);
        } else {
            playing_ = false;
            time_ = 0;
        }
    }

protected:
    void OnVolumeChanged() override { qb_audio_music_volume(volume()); }
    void OnLoopChanged() override { qb_audio_music_loop(loop() ? 1 : 0); }

private:
    std::string clip_;
    double length_ = 0;
    double time_ = 0;
    bool playing_ = false;
    bool paused_ = false;
};

WebAudio::WebAudio() : music_(std::make_unique<Music>()) {
    std::string clips = "{}";
    if (std::ifstream in(Audio::Resolve(kClips)); in) {
        std::stringstream text;
        text << in.rdbuf();
        const auto j = nlohmann::json::parse(text.str(), nullptr, false);
        if (j.is_object()) {
            nlohmann::json files = nlohmann::json::object();
            for (const auto& [path, clip] : j.items())
                if (clip.is_object() && clip.contains("length") && clip["length"].is_number()) {
                    lengths_[path] = clip["length"].get<double>();
                    files[Audio::Resolve(path).string()] = clip;
                }
            clips = files.dump();
        } else {
            Log::Warning(std::string("The page's ") + kClips + " is not a clip list; the WAV files play instead");
        }
    }
    qb_audio_init(clips.c_str());
    qb_audio_preload(Audio::Resolve("Audio").c_str());
}

std::optional<double> WebAudio::ClipLength(const std::string& path) {
    if (auto it = lengths_.find(path); it != lengths_.end()) return it->second;
    return std::nullopt;
}

WebAudio::~WebAudio() {
    qb_audio_close();
}

MusicSource& WebAudio::music() {
    return *music_;
}

void WebAudio::PlayOneShot(const std::string& path, float volume) {
    qb_audio_one_shot(Audio::Resolve(path).c_str(), volume);
}

void WebAudio::Update(double dt) {
    music_->Advance(dt);
}

}  // namespace qb
