#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "LocalAnalytics.h"
#include "LocalNotifications.h"
#include "SdlVideo.h"
#include "base/Log.h"
#include "storage/DurableFile.h"

namespace qb {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A disk that takes no more than `bytes` in any one file: the process's file-size limit, with writes past it
// failing (EFBIG) instead of raising SIGXFSZ. Put back at the end of the scope.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes) {
        previousHandler_ = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    sighandler_t previousHandler_;
};

class FullDiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Log::Clear();
        dir_ = fs::temp_directory_path() / ("qb-full-disk-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        Log::SetQuiet(false);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path dir_;
};

TEST_F(FullDiskTest, AFailedWriteKeepsTheOldFileAndSaysSo) {
    const fs::path file = dir_ / "kept.txt";
    std::ofstream(file) << "the old text\n";
    std::string error;
    {
        FullDisk full(64);
        EXPECT_FALSE(DurableFile::Replace(file, std::string(1000, 'x'), error));
        EXPECT_EQ(error, "cannot write " + file.string() + ": File too large; it keeps what it held");
        EXPECT_FALSE(DurableFile::Append(file, std::string(1000, 'y'), error));
        EXPECT_TRUE(error.starts_with("cannot write " + file.string() + ": File too large")) << error;
    }
    EXPECT_EQ(Read(file), "the old text\n");
    EXPECT_EQ(Names(), std::vector<std::string>{"kept.txt"}) << "no temporary file is left behind";
    // With room: both go through.
    ASSERT_TRUE(DurableFile::Replace(file, "new\n", error)) << error;
    ASSERT_TRUE(DurableFile::Append(file, "more\n", error)) << error;
    EXPECT_EQ(Read(file), "new\nmore\n");
}

TEST_F(FullDiskTest, NotificationsAnalyticsAndScreenshotsKeepWhatTheyHeld) {
    const Notification reminder{"Come back", "The road waits", "icon_s", "icon_l", *DateTime::FromParts(2026, 1, 2),
                                "android"};
    {
        LocalNotifications service(dir_);
        service.RegisterChannel({"android", "Android Channel", "Android notification channel", 4});
        service.Send(reminder);
    }
    LocalAnalytics analytics(dir_);
    analytics.Initialize();
    ASSERT_EQ(analytics.CustomEvent("First", {}), AnalyticsResult::Ok);
    auto video = SdlVideo::CreateHeadless(64, 64);
    ASSERT_NE(video, nullptr);
    video->Clear({1, 0, 0, 1});
    ASSERT_TRUE(video->SavePng(dir_ / "shot.png"));
    const std::string notifications = Read(dir_ / "notifications.json"), events = Read(dir_ / "analytics.jsonl"),
                      shot = Read(dir_ / "shot.png");
    ASSERT_GT(notifications.size(), 100u);
    Log::Clear();
    {
        FullDisk full(16);
        LocalNotifications service(dir_);
        EXPECT_EQ(service.Pending().size(), 1u);
        service.CancelAll();
        EXPECT_EQ(analytics.CustomEvent("Second", {{"score", 12}}), AnalyticsResult::AnalyticsDisabled);
        video->Clear({0, 0, 1, 1});
        EXPECT_FALSE(video->SavePng(dir_ / "shot.png"));
    }
    EXPECT_EQ(Read(dir_ / "notifications.json"), notifications);
    EXPECT_EQ(Read(dir_ / "analytics.jsonl"), events);
    EXPECT_EQ(Read(dir_ / "shot.png"), shot);
    EXPECT_EQ(Names(), (std::vector<std::string>{"analytics.jsonl", "notifications.json", "shot.png"}));
    const std::vector<std::string> lines = Log::Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Warning: cannot write " + (dir_ / "notifications.json").string() +
                            ": File too large; it keeps what it held");
    EXPECT_TRUE(lines[1].starts_with("Warning: Analytics: cannot write " + (dir_ / "analytics.jsonl").string()))
        << lines[1];
    EXPECT_TRUE(lines[2].starts_with("Error: Screenshot: cannot write " + (dir_ / "shot.png").string())) << lines[2];
    // The next start still reads the notification the full disk kept.
    EXPECT_EQ(LocalNotifications(dir_).Pending().size(), 1u);
}

TEST_F(FullDiskTest, ALogFileThatFillsUpSaysSoOnceAndTheLogGoesOn) {
    const fs::path file = dir_ / "game.log";
    ASSERT_TRUE(Log::SetFile(file));
    {
        FullDisk full(100);
        for (int i = 0; i < 20; ++i)
            Log::Info("line " + std::to_string(i) + " of a log that goes on longer than the disk has room for");
    }
    Log::SetFile({});
    const std::vector<std::string> lines = Log::Lines();
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.starts_with("Warning: cannot write the log file "); }),
              1);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Warning: cannot write the log file " + file.string() +
                            ": File too large; the log goes on on stderr only"),
              lines.end());
    EXPECT_EQ(lines.back(), "line 19 of a log that goes on longer than the disk has room for");
    EXPECT_LE(fs::file_size(file), 100u);
}

}  // namespace
}  // namespace qb
