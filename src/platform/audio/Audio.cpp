#include "audio/Audio.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <unordered_map>

#include "base/Log.h"

namespace qb {

namespace {

// Plays nothing and remembers only the clip it was given: what runs until the application picks a backend.
class NullAudio : public AudioBackend {
public:
    MusicSource& music() override { return music_; }
    void PlayOneShot(const std::string&, float) override {}
    void Update(double) override {}

private:
    class Music : public MusicSource {
    public:
        void SetClip(const std::string& path) override { clip_ = path; }
        const std::string& clip() const override { return clip_; }
        void Play() override {}
        void Stop() override {}
        void Pause() override {}
        bool isPlaying() const override { return false; }
        double time() const override { return 0; }

    private:
        std::string clip_;
    };
    Music music_;
};

struct AudioState {
    NullAudio null;
    std::unique_ptr<AudioBackend> backend;
    std::filesystem::path root;
    std::unordered_map<std::string, double> lengths;
};

// Built on the first call, so code that runs during static initialization elsewhere can already
// use it.
AudioState& State() {
    static AudioState state;
    return state;
}

// Puts the bytes together lowest first whatever the host's byte order: 44 AC 00 00 (hex) gives
// 44100. Each byte is widened before its shift, since p[3] << 24 on a promoted int could reach the
// sign bit.
std::uint32_t Le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t Le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

// Compares after clamping, so asking for 1.5 at full volume skips the hook. The new value is
// stored first, so OnVolumeChanged can read it through volume().
void MusicSource::SetVolume(float volume) {
    const float v = std::clamp(volume, 0.0f, 1.0f);
    if (v == volume_) return;
    volume_ = v;
    OnVolumeChanged();
}

void MusicSource::SetLoop(bool loop) {
    if (loop == loop_) return;
    loop_ = loop;
    OnLoopChanged();
}

MusicSource& Audio::music() {
    return backend().music();
}

void Audio::PlayOneShot(const std::string& path, float volume) {
    backend().PlayOneShot(path, std::clamp(volume, 0.0f, 1.0f));
}

double Audio::ClipLength(const std::string& path) {
    AudioState& s = State();
    if (auto it = s.lengths.find(path); it != s.lengths.end()) return it->second;
    if (const std::optional<double> own = backend().ClipLength(path)) return s.lengths[path] = *own;
    std::string error;
    const std::optional<double> length = WavLength(Resolve(path), &error);
    if (!length) Log::Warning("Audio clip \"" + path + "\": " + error);
    return s.lengths[path] = length.value_or(0.0);
}

void Audio::Update(double dt) {
    backend().Update(dt);
}

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    State().backend = std::move(backend);
    State().lengths.clear();
}

AudioBackend& Audio::backend() {
    AudioState& s = State();
    return s.backend ? *s.backend : s.null;
}

void Audio::SetResourceRoot(std::filesystem::path root) {
    State().root = std::move(root);
    // Lengths are keyed by the path as given, and under a new root the same relative path may name
    // another file.
    State().lengths.clear();
}

std::filesystem::path Audio::Resolve(const std::string& path) {
    const std::filesystem::path p(path);
    return p.is_absolute() || State().root.empty() ? p : State().root / p;
}

// Walks the chunks in file order and divides the data chunk's declared size by the byte rate from
// fmt: 176400 bytes at 88200 bytes per second last 2 seconds. The samples themselves are not read.
std::optional<double> Audio::WavLength(const std::filesystem::path& file, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<double> {
        if (error) *error = why;
        return std::nullopt;
    };
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("cannot open the file");
    std::array<unsigned char, 12> riff{};
    if (!in.read(reinterpret_cast<char*>(riff.data()), riff.size()) ||
        !std::equal(riff.begin(), riff.begin() + 4, "RIFF") || !std::equal(riff.begin() + 8, riff.end(), "WAVE")) {
        return fail("not a RIFF/WAVE file");
    }
    // Stays 0 until a fmt chunk has been accepted, which the checks below rely on.
    std::uint32_t byteRate = 0;
    for (;;) {
        std::array<unsigned char, 8> header{};
        if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) {
            return fail(byteRate ? "no data chunk" : "no fmt chunk");
        }
        const std::uint32_t size = Le32(header.data() + 4);
        if (std::equal(header.begin(), header.begin() + 4, "fmt ")) {
            std::array<unsigned char, 16> fmt{};
            if (size < fmt.size() || !in.read(reinterpret_cast<char*>(fmt.data()), fmt.size())) {
                return fail("truncated fmt chunk");
            }
            const std::uint16_t channels = Le16(fmt.data() + 2);
            const std::uint32_t rate = Le32(fmt.data() + 4);
            const std::uint16_t blockAlign = Le16(fmt.data() + 12);
            byteRate = Le32(fmt.data() + 8);
            if (byteRate == 0) byteRate = rate * blockAlign;
            if (channels == 0 || byteRate == 0) return fail("fmt chunk without channels or rate");
            // 16 bytes of the chunk are already consumed, and RIFF pads odd sizes to even: a size
            // of 18 skips 2 more bytes, 19 skips 4.
            in.seekg(static_cast<std::streamoff>(size - fmt.size() + (size & 1)), std::ios::cur);
        } else if (std::equal(header.begin(), header.begin() + 4, "data")) {
            if (!byteRate) return fail("data chunk before fmt chunk");
            return static_cast<double>(size) / byteRate;
        } else {
            in.seekg(static_cast<std::streamoff>(size + (size & 1)), std::ios::cur);
        }
    }
}

}  // namespace qb
