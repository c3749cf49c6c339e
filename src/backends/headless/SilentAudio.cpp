#include "SilentAudio.h"

#include <cmath>

namespace qb {

namespace {

template <class T>
void Keep(std::vector<T>& record, T entry) {
    if (record.capacity() < SilentAudio::kKeptEntries) record.reserve(SilentAudio::kKeptEntries);
    if (record.size() >= SilentAudio::kKeptEntries) record.erase(record.begin(), record.begin() + record.size() / 2);
    record.push_back(entry);
}

}  // namespace

class SilentAudio::Music : public MusicSource {
public:
    explicit Music(SilentAudio& owner) : owner_(owner) {}

    void SetClip(const std::string& path) override {
        if (playing_ || paused_) Stop();
        clip_ = path;
        length_ = path.empty() ? 0 : Audio::ClipLength(path);
        owner_.Record("clip");
    }
    const std::string& clip() const override { return clip_; }
    void Play() override {
        if (clip_.empty()) return;
        if (paused_) {
            paused_ = false;
            playing_ = true;
            owner_.Record("resume");
            return;
        }
        playing_ = true;
        time_ = 0;
        owner_.Record("play");
    }
    void Stop() override {
        if (!playing_ && !paused_) return;
        playing_ = paused_ = false;
        time_ = 0;
        owner_.Record("stop");
    }
    void Pause() override {
        if (!playing_) return;
        playing_ = false;
        paused_ = true;
        owner_.Record("pause");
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
            owner_.Record("end");
        }
    }

private:
    SilentAudio& owner_;
    std::string clip_;
    double length_ = 0;
    double time_ = 0;
    bool playing_ = false;
    bool paused_ = false;
};

SilentAudio::SilentAudio() : music_(std::make_unique<Music>(*this)) {}

SilentAudio::~SilentAudio() = default;

MusicSource& SilentAudio::music() {
    return *music_;
}

void SilentAudio::PlayOneShot(const std::string& path, float volume) {
    Keep(played_, PlayedSound{Name(path), volume, now_});
}

void SilentAudio::Update(double dt) {
    now_ += dt;
    music_->Advance(dt);
}

void SilentAudio::ClearRecord() {
    played_.clear();
    changes_.clear();
}

nlohmann::json SilentAudio::Summary() const {
    nlohmann::json songs = nlohmann::json::array();
    for (const MusicChange& c : changes_)
        if (c.what == "play") songs.push_back(std::string(c.clip));
    nlohmann::json sounds = nlohmann::json::array();
    const std::size_t first = played_.size() > kDumpedSounds ? played_.size() - kDumpedSounds : 0;
    for (std::size_t i = first; i < played_.size(); ++i)
        sounds.push_back(
            {{"clip", std::string(played_[i].path)}, {"volume", played_[i].volume}, {"time", played_[i].time}});
    return {{"music", {{"clip", music_->clip()}, {"volume", music_->volume()}, {"playing", music_->isPlaying()}}},
            {"songs", std::move(songs)},
            {"sounds", std::move(sounds)}};
}

void SilentAudio::Record(std::string_view what) {
    Keep(changes_, MusicChange{what, Name(music_->clip()), now_});
}

std::string_view SilentAudio::Name(std::string_view name) {
    for (const std::string& n : names_)
        if (n == name) return n;
    return names_.emplace_back(name);
}

}  // namespace qb
