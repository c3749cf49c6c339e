#include "LocalAnalytics.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/Log.h"
#include "time/Clock.h"
#include "time/DateTime.h"

namespace qb {
namespace {

class LocalAnalyticsTest : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side out of each other's folder.
    // Removing the folder first clears what an interrupted run with the same id may have left,
    // which would otherwise be counted as events.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("qb-analytics-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        Clock::UseSimulated(*DateTime::Parse("2026-12-23 12:00:00"));
        Log::SetQuiet(true);
    }
    void TearDown() override {
        Log::SetQuiet(false);
        std::filesystem::remove_all(dir_);
    }
    // Parses into ordered_json because plain json sorts its keys and would hide a wrong field
    // order. A file that does not exist gives an empty list, and a line that is not JSON throws
    // and fails the test.
    std::vector<nlohmann::ordered_json> Lines() const {
        std::vector<nlohmann::ordered_json> lines;
        std::ifstream in(dir_ / "analytics.jsonl");
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::ordered_json::parse(line));
        return lines;
    }

    std::filesystem::path dir_;
};

TEST_F(LocalAnalyticsTest, AnEventIsOneLineWithItsFieldsInTheirOrderAndTheirTypes) {
    LocalAnalytics service(dir_);
    service.Initialize();
    const AnalyticsFields fields = {
        {"Purchased: ", true}, {"Player ID: ", std::string("Ann")}, {"Count", 3}, {"Share", 0.5}};
    EXPECT_EQ(service.CustomEvent("MadeFirstPurchase", fields), AnalyticsResult::Ok);
    // 61 seconds carry both the minute and the second, so 12:00:00 becomes 12:01:01 in the second
    // line.
    Clock::Advance(61);
    EXPECT_EQ(service.CustomEvent("Second", {}), AnalyticsResult::Ok);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].dump(),
              R"({"event":"MadeFirstPurchase","fields":{"Purchased: ":true,"Player ID: ":"Ann","Count":3,"Share":0.5},)"
              R"("time":"2026-12-23 12:00:00"})");
    EXPECT_EQ(lines[1]["time"], "2026-12-23 12:01:01");
    EXPECT_EQ(lines[1]["fields"], nlohmann::ordered_json::object());
}

TEST_F(LocalAnalyticsTest, RefusedEventsAnswerWithTheirCodeAndWriteNothing) {
    struct Case {
        const char* what;
        std::string name;
        AnalyticsFields fields;
        AnalyticsResult result;
    };
    // The names differ, "field 0" to "field 10", so the count is the one thing wrong and the
    // duplicate-name rule cannot answer first.
    AnalyticsFields eleven;
    for (int i = 0; i < 11; ++i)
        eleven.push_back({"field " + std::to_string(i), i});
    const Case cases[] = {
        {"no name", "", {}, AnalyticsResult::InvalidData},
        {"a field without a name", "E", {{"", 1}}, AnalyticsResult::InvalidData},
        {"a field named twice", "E", {{"a", 1}, {"a", 2}}, AnalyticsResult::InvalidData},
        {"a number that is not finite",
         "E",
         {{"a", std::numeric_limits<double>::infinity()}},
         AnalyticsResult::InvalidData},
        {"eleven fields", "E", eleven, AnalyticsResult::TooManyItems},
    };
    LocalAnalytics service(dir_);
    EXPECT_EQ(service.CustomEvent("E", {}), AnalyticsResult::NotInitialized);
    service.Initialize();
    for (const Case& c : cases)
        EXPECT_EQ(service.CustomEvent(c.name, c.fields), c.result) << c.what;
    // Also covers the call made before Initialize, and shows that initialising alone writes no
    // line.
    EXPECT_TRUE(Lines().empty());
}

TEST_F(LocalAnalyticsTest, AtMostAHundredEventsAnHourAreTaken) {
    LocalAnalytics service(dir_);
    service.Initialize();
    // Events go out 30 s apart, which must keep the whole loop inside one hour. With a limit of
    // 100 the clock stands at 3000 s afterwards, and the later advance of 601 s brings it to 3601
    // s, just past the first event's hour.
    for (std::size_t i = 0; i < LocalAnalytics::kEventsPerHour; ++i) {
        ASSERT_EQ(service.CustomEvent("E", {}), AnalyticsResult::Ok) << i;
        Clock::Advance(30);
    }
    EXPECT_EQ(service.CustomEvent("E", {}), AnalyticsResult::TooManyRequests);
    // An hour after the first, it has left the window and one more is taken.
    Clock::Advance(3600 - 30 * LocalAnalytics::kEventsPerHour + 1);
    EXPECT_EQ(service.CustomEvent("E", {}), AnalyticsResult::Ok);
    // Only the first event has left the window: the second, sent at 30 s, still counts until 3630
    // s, so the window is full again.
    EXPECT_EQ(service.CustomEvent("E", {}), AnalyticsResult::TooManyRequests);
    EXPECT_EQ(Lines().size(), LocalAnalytics::kEventsPerHour + 1);
}

TEST_F(LocalAnalyticsTest, AFileThatCannotBeWrittenReportsTheServiceDisabled) {
    // SetUp does not create this subfolder, so the file cannot be opened there; the failure is
    // expected from the event call.
    LocalAnalytics service(dir_ / "no such folder");
    service.Initialize();
    EXPECT_EQ(service.CustomEvent("E", {}), AnalyticsResult::AnalyticsDisabled);
}

}  // namespace
}  // namespace qb
