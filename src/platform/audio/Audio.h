#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace qb {

// The one music player. Clips are resource-relative paths such as "Audio/Menu.wav".
class MusicSource {
public:
    virtual ~MusicSource() = default;

    // Changing the clip stops the old one.
    virtual void SetClip(const std::string& path) = 0;
    virtual const std::string& clip() const = 0;
    // Starts the clip from its beginning, or resumes it when paused.
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual bool isPlaying() const = 0;  // false while paused
    virtual double time() const = 0;     // seconds into the clip

    float volume() const { return volume_; }
    void SetVolume(float volume);  // kept within 0..1
    bool loop() const { return loop_; }
    void SetLoop(bool loop);

protected:
    virtual void OnVolumeChanged() {}
    virtual void OnLoopChanged() {}

private:
    float volume_ = 1;
    bool loop_ = true;
};

// What plays sounds: the SDL mixer on the desktop, the silent recorder headless.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual MusicSource& music() = 0;
    // Overlapping one-shots are allowed. volume 0..1.
    virtual void PlayOneShot(const std::string& path, float volume) = 0;
    // Once a frame, with the frame's time in seconds.
    virtual void Update(double dt) = 0;
    // A clip's length when the backend plays files of its own for it (a page's compressed copies, whose lengths its
    // build recorded); none: the WAV's header tells.
    virtual std::optional<double> ClipLength(const std::string& /*path*/) { return std::nullopt; }
};

// The game's audio entry points. Until the application sets a backend, nothing plays.
class Audio {
public:
    static MusicSource& music();
    static void PlayOneShot(const std::string& path, float volume = 1);
    // Length in seconds of a clip: the backend's (AudioBackend::ClipLength), else read from the WAV's header (no audio
    // device needed); 0 with a warning when the file is missing or not a readable WAV. Cached by path.
    static double ClipLength(const std::string& path);
    static void Update(double dt);

    static void SetBackend(std::unique_ptr<AudioBackend> backend);
    static AudioBackend& backend();
    static void SetResourceRoot(std::filesystem::path root);
    static std::filesystem::path Resolve(const std::string& path);  // the file behind a resource-relative path

    // The duration of a WAV file from its header; nullopt, with the reason in error, when it is not one.
    static std::optional<double> WavLength(const std::filesystem::path& file, std::string* error = nullptr);
};

}  // namespace qb
