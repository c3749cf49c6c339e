#include "audio/Audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "SdlAudio.h"
#include "SilentAudio.h"
#include "base/Log.h"

namespace qb {
namespace {

// Least significant byte first, as RIFF requires and whatever the host's byte order: 8000, or
// 0x1F40, goes out as 40 1F 00 00.
void Put32(std::ofstream& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void Put16(std::ofstream& out, std::uint16_t v) {
    out.put(static_cast<char>(v & 0xFF));
    out.put(static_cast<char>(v >> 8));
}

// A silent PCM WAV; extraChunk puts an odd-sized chunk before the samples, as some tools do.
void WriteWav(const std::filesystem::path& file, std::uint32_t rate, std::uint16_t channels, std::uint16_t bits,
              std::uint32_t frames, bool extraChunk = false) {
    std::ofstream out(file, std::ios::binary);
    // Bytes of one frame over all channels: 2 channels of 16 bits make 4.
    const std::uint16_t blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    const std::uint32_t dataSize = frames * blockAlign;
    const std::string extra = "ISFTqb";  // odd length 5 + pad
    out << "RIFF";
    // The RIFF size counts what follows this field: 4 for "WAVE", 24 for the format chunk with its
    // header, 14 for the optional LIST chunk with its pad byte, 8 for the data header, then the
    // samples. Mono 16-bit with 4000 frames gives 4 + 24 + 8 + 8000 = 8036. A change to the chunks
    // below must be carried over here.
    Put32(out, 4 + 24 + (extraChunk ? 8 + 6 : 0) + 8 + dataSize);
    out << "WAVEfmt ";
    // The size of a plain PCM format body; the 1 after it is the format tag for PCM.
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, channels);
    Put32(out, rate);
    Put32(out, rate * blockAlign);
    Put16(out, blockAlign);
    Put16(out, bits);
    if (extraChunk) {
        out << "LIST";
        // The size says 5 although 6 bytes follow, since RIFF pads chunks to an even length
        // without counting the pad. A reader that skips just 5 bytes would miss the start of
        // "data".
        Put32(out, 5);
        out << "abcde";
        out.put(0);
    }
    out << "data";
    Put32(out, dataSize);
    for (std::uint32_t i = 0; i < dataSize; ++i)
        out.put(0);
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("qb-audio-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "Audio");
        Audio::SetResourceRoot(dir_);
        auto silent = std::make_unique<SilentAudio>();
        // Taken before the move, as the unique_ptr is empty afterwards. Audio holds the backend
        // from then on, so this pointer must not be used once another backend is set.
        silent_ = silent.get();
        Audio::SetBackend(std::move(silent));
        Log::Clear();
    }
    void TearDown() override {
        // The backend goes before the folder, so nothing can still be playing from files that are
        // being deleted.
        Audio::SetBackend(nullptr);
        Audio::SetResourceRoot({});
        std::filesystem::remove_all(dir_);
    }

    std::filesystem::path dir_;
    SilentAudio* silent_ = nullptr;
};

TEST_F(AudioTest, ClipLengthComesFromTheWavHeader) {
    // The expected length is frames divided by rate: 4000 / 8000 = 0.5 s. Channels and bits change
    // the size of the data but not its duration, so a reader that forgot either would fail on the
    // stereo rows.
    const struct {
        std::string name;
        std::uint32_t rate;
        std::uint16_t channels, bits;
        std::uint32_t frames;
        bool extraChunk;
        double seconds;
    } cases[] = {
        {"mono16.wav", 8000, 1, 16, 4000, false, 0.5},
        {"stereo8.wav", 22050, 2, 8, 22050, false, 1.0},
        {"tagged.wav", 11025, 2, 16, 2756, true, 2756 / 11025.0},
    };
    for (const auto& c : cases) {
        WriteWav(dir_ / "Audio" / c.name, c.rate, c.channels, c.bits, c.frames, c.extraChunk);
        EXPECT_NEAR(Audio::ClipLength("Audio/" + c.name), c.seconds, 1e-9) << c.name;
    }
    EXPECT_TRUE(Log::Lines().empty());

    std::ofstream(dir_ / "Audio" / "text.wav") << "not a wave file at all";
    EXPECT_EQ(Audio::ClipLength("Audio/text.wav"), 0);
    EXPECT_EQ(Audio::ClipLength("Audio/none.wav"), 0);
    // Asked for a second time on purpose: the two log lines expected below, one per bad file, show
    // that a missing clip is reported once and not on each request.
    EXPECT_EQ(Audio::ClipLength("Audio/none.wav"), 0);
    ASSERT_EQ(Log::Lines().size(), 2u);
    EXPECT_NE(Log::Lines()[0].find("Audio/text.wav"), std::string::npos);
    EXPECT_NE(Log::Lines()[1].find("Audio/none.wav"), std::string::npos);
}

TEST_F(AudioTest, SilentBackendRecordsOneShots) {
    Audio::PlayOneShot("Audio/Click.wav", 0.5f);
    Audio::Update(0.25);
    Audio::PlayOneShot("Audio/Coin.wav");
    Audio::PlayOneShot("Audio/Coin.wav", 3);  // clamped
    ASSERT_EQ(silent_->played().size(), 3u);
    // The stamps are simulated time: the click came before the 0.25 s update and the coins after
    // it. None of these files exists, so the silent backend records a request without needing the
    // clip.
    const PlayedSound expected[] = {
        {"Audio/Click.wav", 0.5f, 0}, {"Audio/Coin.wav", 1, 0.25}, {"Audio/Coin.wav", 1, 0.25}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(silent_->played()[i].path, expected[i].path);
        EXPECT_EQ(silent_->played()[i].volume, expected[i].volume);
        EXPECT_DOUBLE_EQ(silent_->played()[i].time, expected[i].time);
    }
}

TEST_F(AudioTest, SilentMusicAdvancesWithSimulatedTime) {
    WriteWav(dir_ / "Audio" / "song.wav", 8000, 1, 16, 4000);  // 0.5 s
    MusicSource& music = Audio::music();
    music.SetClip("Audio/song.wav");
    EXPECT_EQ(music.clip(), "Audio/song.wav");

    music.SetLoop(false);
    music.Play();
    Audio::Update(0.3);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_NEAR(music.time(), 0.3, 1e-9);
    music.Pause();
    // Time passes for the backend but not for the paused song, whose position stays at 0.3.
    Audio::Update(1.0);
    EXPECT_FALSE(music.isPlaying());
    EXPECT_NEAR(music.time(), 0.3, 1e-9);
    music.Play();  // resumes
    Audio::Update(0.1);
    EXPECT_NEAR(music.time(), 0.4, 1e-9);
    // 0.4 + 0.15 runs past the 0.5 s length, so a song that does not loop ends and its position
    // returns to 0.
    Audio::Update(0.15);
    EXPECT_FALSE(music.isPlaying());  // ran out
    EXPECT_EQ(music.time(), 0);

    music.SetLoop(true);
    music.Play();
    // One update longer than the song wraps round: 0.6 - 0.5 leaves 0.1.
    Audio::Update(0.6);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_NEAR(music.time(), 0.1, 1e-9);
    music.Stop();
    EXPECT_FALSE(music.isPlaying());

    std::vector<std::string> changes;
    for (const MusicChange& c : silent_->musicChanges())
        changes.emplace_back(c.what);
    // Play after a pause is recorded as "resume", while setting the loop flag and wrapping round
    // leave no entry.
    EXPECT_EQ(changes, (std::vector<std::string>{"clip", "play", "pause", "resume", "end", "play", "stop"}));
    // Entry 4 is "end". Its stamp includes the paused second, 0.3 + 1.0 + 0.1 + 0.15 = 1.55, and
    // marks the close of the update in which the song ran out, not the 1.5 at which its last
    // sample was due.
    EXPECT_NEAR(silent_->musicChanges()[4].time, 1.55, 1e-9);
}

TEST_F(AudioTest, MusicVolumeStaysWithinZeroAndOne) {
    // Values outside the range are pulled to the nearer bound instead of being refused, and the
    // getter returns the bounded value.
    const struct { float set, expected; } cases[] = {{0.4f, 0.4f}, {-0.2f, 0}, {1.3f, 1}, {1, 1}};
    for (const auto& c : cases) {
        Audio::music().SetVolume(c.set);
        EXPECT_EQ(Audio::music().volume(), c.expected) << c.set;
    }
}

TEST_F(AudioTest, SdlBackendPlaysThroughTheMixer) {
    // Must come before Open, which picks the driver; the final 1 overrides a value already in the
    // environment. The dummy driver lets the test run on machines without a sound device.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    WriteWav(dir_ / "Audio" / "song.wav", 8000, 1, 16, 4000);
    auto sdl = SdlAudio::Open();
    ASSERT_NE(sdl, nullptr) << "the dummy audio device did not open";
    Audio::SetBackend(std::move(sdl));
    MusicSource& music = Audio::music();
    music.SetClip("Audio/song.wav");
    music.Play();
    Audio::Update(0.2);
    EXPECT_TRUE(music.isPlaying());
    // Hardly any real time has passed here, so the position has to follow the time given to
    // Update, not the device's own progress.
    EXPECT_NEAR(music.time(), 0.2, 1e-9);
    music.Stop();
    EXPECT_FALSE(music.isPlaying());

    Audio::PlayOneShot("Audio/song.wav", 0.5f);
    Audio::PlayOneShot("Audio/none.wav", 0.5f);
    Audio::PlayOneShot("Audio/none.wav", 0.5f);
    // The existing clip logs nothing, and the missing one is reported once for its two requests.
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_NE(Log::Lines()[0].find("Audio/none.wav"), std::string::npos);
}

TEST_F(AudioTest, SilentSummaryNamesTheMusicItsSongsInOrderAndTheLatestSounds) {
    MusicSource& music = Audio::music();
    // Each song lasts 8000 / 8000 = 1 s and no update follows, so the last one started is still
    // playing when the summary is taken.
    for (const char* song : {"menu.wav", "run.wav", "pause.wav"})
        WriteWav(dir_ / "Audio" / song, 8000, 1, 16, 8000);
    for (const char* song : {"Audio/menu.wav", "Audio/run.wav", "Audio/pause.wav"}) {
        music.SetClip(song);
        music.Play();
    }
    // 0.5 and the 0.25 below are exact in binary, so the float volumes equal the doubles compared
    // with them in the JSON.
    music.SetVolume(0.5f);
    // Three sounds more than the summary keeps: 0, 1 and 2 drop out, and the list starts at 3.
    for (std::size_t i = 0; i < SilentAudio::kDumpedSounds + 3; ++i)
        Audio::PlayOneShot("Audio/" + std::to_string(i) + ".wav", 0.25f);
    const nlohmann::json s = silent_->Summary();
    EXPECT_EQ(s["music"]["clip"], "Audio/pause.wav");
    EXPECT_EQ(s["music"]["volume"], 0.5);
    EXPECT_EQ(s["music"]["playing"], true);
    EXPECT_EQ(s["songs"], (nlohmann::json{"Audio/menu.wav", "Audio/run.wav", "Audio/pause.wav"}));
    ASSERT_EQ(s["sounds"].size(), SilentAudio::kDumpedSounds);
    EXPECT_EQ(s["sounds"][0]["clip"], "Audio/3.wav");
    EXPECT_EQ(s["sounds"].back()["volume"], 0.25);
}

}  // namespace
}  // namespace qb
