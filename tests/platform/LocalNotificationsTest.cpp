#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "LocalNotifications.h"
#include "NotificationsFile.h"
#include "base/Log.h"

namespace qb {
namespace {

namespace fs = std::filesystem;

// Reads in binary so that the bytes can be compared exactly with what was written.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

class LocalNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Log::Clear();
        // The process id keeps test programs running side by side out of each other's folder. Ids
        // are reused, so whatever an earlier run left there is removed first.
        dir_ = fs::temp_directory_path() / ("qb-notifications-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        Log::SetQuiet(false);
    }
    fs::path File() const { return dir_ / "notifications.json"; }
    // Finds moved files by prefix, because the rest of the name is chosen by the service.
    std::vector<fs::path> MovedAside() const {
        std::vector<fs::path> moved;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().starts_with("notifications.json.broken-")) moved.push_back(e.path());
        return moved;
    }

    fs::path dir_;
};

// Parse's result is dereferenced unchecked while the program starts, so the date text must stay
// valid.
const Notification kReminder{
    "Come back", "The road is waiting", "icon_s", "icon_l", *DateTime::Parse("2026-12-24 12:00:00"), "android"};

TEST_F(LocalNotificationsTest, KeepsChannelsAndPendingNotificationsAcrossStarts) {
    {
        // The inner scope ends this service before the next one starts, so nothing but the file
        // can carry the data over.
        LocalNotifications service(dir_);
        service.RegisterChannel({"android", "Android Channel", "Android notification channel", 4});
        service.Send(kReminder);
    }
    LocalNotifications again(dir_);
    ASSERT_EQ(again.Pending().size(), 1u);
    EXPECT_EQ(again.Pending()[0].title, "Come back");
    EXPECT_EQ(again.Pending()[0].fireTime, kReminder.fireTime);
    EXPECT_EQ(again.Pending()[0].channel, "android");
    EXPECT_TRUE(Log::Lines().empty());
    EXPECT_TRUE(MovedAside().empty());

    // Keys it does not know are passed over and left-out fields are empty.
    std::ofstream(File()) << R"({"version": 2, "channels": [{"id": "android"}],
                                 "pending": [{"title": "A", "fireTime": "2026-01-02 03:04:05", "sound": true}]})";
    // The temporary stream above closed at the end of its statement, so the whole text is on disk
    // before this constructor reads it.
    LocalNotifications lenient(dir_);
    ASSERT_EQ(lenient.Pending().size(), 1u);
    EXPECT_EQ(lenient.Pending()[0].text, "");
    EXPECT_TRUE(Log::Lines().empty());
}

// A file that is no notifications file is moved aside with a warning, and a fresh one starts: nothing is lost and
// nothing aborts.
TEST_F(LocalNotificationsTest, AMalformedFileIsMovedAsideForAFreshOne) {
    // The problem is a part of the warning, mostly the path of the offending value followed by
    // what was expected there.
    struct Case {
        const char* text;
        const char* problem;
    };
    // 3000000000 is a whole number but beyond the 2147483647 a 32-bit int can hold, so it is
    // refused like a text would be. The deeply nested title shows that the value quoted in a
    // warning is cut short.
    const Case cases[] = {
        {R"({"channels":[{"id":5}]})", "channels[0].id: expected a text, found 5"},
        {R"({"channels":[{"id":"a","importance":"high"}]})", "channels[0].importance: expected an integer"},
        {R"({"channels":[{"importance":3000000000}]})", "channels[0].importance: expected an integer"},
        {R"({"channels":{}})", "channels: expected a list, found {}"},
        {R"({"pending":[5]})", "pending[0]: expected an object, found 5"},
        {R"({"pending":[{"title":"a"}]})", "pending[0].fireTime: expected a date and time"},
        {R"({"pending":[{"fireTime":"tomorrow"}]})", "pending[0].fireTime: expected a date and time"},
        {R"({"pending":[{"fireTime":"2026-01-02 03:04:05","title":[[[[[[1]]]]]]}]})", "found [[[[[...]]]]]"},
        {R"({"pending":[{"fireTime":"2026-01-02 03:04:05","text":1e400}]})", "number overflow"},
        {"[]", "expected an object, found []"},
        {"not json \x01", "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Clears what the previous case moved aside, or the count of moved files below would grow
        // with each case.
        for (const auto& e : fs::directory_iterator(dir_))
            fs::remove(e.path());
        std::ofstream(File()) << c.text;
        Log::Clear();

        LocalNotifications service(dir_);
        EXPECT_TRUE(service.Pending().empty());
        const std::vector<fs::path> moved = MovedAside();
        ASSERT_EQ(moved.size(), 1u);
        // The moved file keeps its content byte for byte, so the user's data can still be
        // recovered.
        EXPECT_EQ(ReadFile(moved[0]), c.text);
        ASSERT_EQ(Log::Lines().size(), 1u);
        const std::string warning = Log::Lines()[0];
        EXPECT_TRUE(warning.starts_with("Warning: " + File().string() + " is not a notifications file (")) << warning;
        EXPECT_NE(warning.find(c.problem), std::string::npos) << warning;
        EXPECT_NE(warning.find("moved it to " + moved[0].string()), std::string::npos) << warning;

        // Sending writes a fresh file under the usual name. A new service reads it back, and the
        // log still holds one line, so that file was accepted without a second warning.
        service.Send(kReminder);
        EXPECT_EQ(LocalNotifications(dir_).Pending().size(), 1u);
        EXPECT_EQ(Log::Lines().size(), 1u);
    }
}

// Bounded before parsing: a file far larger than the game writes is not even read, one nested deeper is refused
// before a tree is built for it.
TEST_F(LocalNotificationsTest, AFileTooLargeOrNestedTooDeepIsMovedAsideBeforeParsing) {
    const struct {
        std::string text, problem;
    } cases[] = {
        {std::string(50 << 20, '['), "larger than 1048576 bytes"},
        {R"({"pending": [)" + std::string(15, '[') + std::string(15, ']') + "]}",
         "not valid JSON, nested deeper than 16 levels at line 1, column 27"},
        {std::string(NotificationsFile::kMaxBytes + 1, ' ') + "{}", "larger than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        for (const auto& e : fs::directory_iterator(dir_))
            fs::remove(e.path());
        std::ofstream(File()) << c.text;
        Log::Clear();
        LocalNotifications service(dir_);
        EXPECT_TRUE(service.Pending().empty());
        ASSERT_EQ(MovedAside().size(), 1u);
        EXPECT_EQ(fs::file_size(MovedAside()[0]), c.text.size());
        ASSERT_EQ(Log::Lines().size(), 1u);
        EXPECT_NE(Log::Lines()[0].find("is not a notifications file (" + c.problem + ")"), std::string::npos)
            << Log::Lines()[0];
    }
    // Sixteen levels are still a file (of the wrong shape here, said so by the reader, not the bound).
    NotificationsFile::Contents read;
    std::string error;
    EXPECT_FALSE(
        NotificationsFile::Parse(R"({"pending": [)" + std::string(14, '[') + std::string(14, ']') + "]}", read, error));
    EXPECT_EQ(error.find("nested deeper"), std::string::npos) << error;
}

// Compares the text of a second write with the first. The description holds a quote, a line break
// and a non-ASCII letter, which must survive escaping and parsing.
TEST(NotificationsFile, WhatIsWrittenReadsBackTheSame) {
    NotificationsFile::Contents contents{{{"android", "Android Channel", "Zoë \"quoted\"\n", 4}}, {kReminder}};
    const std::string text = NotificationsFile::Write(contents);
    NotificationsFile::Contents read;
    std::string error;
    ASSERT_TRUE(NotificationsFile::Parse(text, read, error)) << error;
    EXPECT_EQ(NotificationsFile::Write(read), text);
}

}  // namespace
}  // namespace qb
