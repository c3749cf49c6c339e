#pragma once

#include <deque>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "audio/Audio.h"

namespace qb {

// Names in the record point into the recorder's own copies, made once per name: a long run records without
// allocating.
struct PlayedSound {
    std::string_view path;
    float volume = 0;
    double time = 0;  // seconds of simulated time since the backend started
};

// A change of the music player's state: "clip", "play", "resume", "pause", "stop" or "end" (a clip that does not
// loop ran out).
struct MusicChange {
    std::string_view what;
    std::string_view clip;
    double time = 0;
};

// Plays nothing and records everything, for headless runs, tests and the state dump. Music time advances with the
// simulated time given to Update(); a clip that does not loop stops at its end.
class SilentAudio : public AudioBackend {
public:
    SilentAudio();
    ~SilentAudio() override;

    MusicSource& music() override;
    void PlayOneShot(const std::string& path, float volume) override;
    void Update(double dt) override;

    const std::vector<PlayedSound>& played() const { return played_; }
    const std::vector<MusicChange>& musicChanges() const { return changes_; }
    double now() const { return now_; }
    void ClearRecord();
    // What a state dump shows of the record: the music player now ("music": clip, volume, playing), every clip the
    // music started, in order ("songs"), and the latest one-shots with their volumes ("sounds", at most kDumpedSounds).
    nlohmann::json Summary() const;
    static constexpr std::size_t kDumpedSounds = 20;

    // The record keeps the most recent entries only, so long runs stay small.
    static constexpr std::size_t kKeptEntries = 4096;

private:
    class Music;
    void Record(std::string_view what);
    // The recorder's copy of a name, made the first time it is seen.
    std::string_view Name(std::string_view name);

    std::deque<std::string> names_;  // a deque keeps its strings in place as it grows
    std::unique_ptr<Music> music_;
    std::vector<PlayedSound> played_;
    std::vector<MusicChange> changes_;
    double now_ = 0;
};

}  // namespace qb
