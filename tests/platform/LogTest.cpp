/*
 * Checks the static Log through its three outlets: the lines kept in memory, stderr and an
 * optional file. Each line gets its prefix once and reads the same in all of them.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/Log.h"

namespace qb {
namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Log::Clear();
    }
    void TearDown() override {
        // An empty path detaches the file, so later tests do not write to it.
        Log::SetFile({});
        Log::Clear();
    }
};

TEST_F(LogTest, KeepsInfoPlainAndPrefixesWarningsAndErrors) {
    Log::Info("ready");
    Log::Warning("low disk");
    Log::Error("lost");
    EXPECT_EQ(Log::Lines(), (std::vector<std::string>{"ready", "Warning: low disk", "Error: lost"}));
}

TEST_F(LogTest, KeepsOnlyTheMostRecentLines) {
    // Five lines more than are kept: 0 to 4 fall out, leaving 5 at the front and kKeptLines + 4 at
    // the back.
    for (std::size_t i = 0; i < Log::kKeptLines + 5; ++i)
        Log::Info(std::to_string(i));
    ASSERT_EQ(Log::Lines().size(), Log::kKeptLines);
    EXPECT_EQ(Log::Lines().front(), "5");
    EXPECT_EQ(Log::Lines().back(), std::to_string(Log::kKeptLines + 4));
}

TEST_F(LogTest, EchoesToStderrUnlessQuiet) {
    Log::SetQuiet(false);
    ::testing::internal::CaptureStderr();
    Log::Warning("heard");
    // Quiet stops only what is logged from here on, so the capture holds just the first line.
    Log::SetQuiet(true);
    Log::Info("silent");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Warning: heard\n");
}

TEST_F(LogTest, WritesEveryLineToTheFileAsItIsLogged) {
    const auto path = std::filesystem::temp_directory_path() / ("qb-log-" + std::to_string(getpid()) + ".txt");
    {
        // Leaves old content behind to show that SetFile starts the file over instead of
        // appending.
        std::ofstream old(path);
        old << "previous run\n";
    }
    ASSERT_TRUE(Log::SetFile(path));
    Log::Info("one");
    Log::Error("two");
    // Read while the file is still open: nothing may wait in a buffer.
    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), "one\nError: two\n");
    Log::SetFile({});
    std::filesystem::remove(path);
}

TEST_F(LogTest, ReportsAFileThatCannotBeOpened) {
    // The parent folders do not exist and SetFile does not create them, so opening fails. The
    // failure is itself logged and can be read in memory.
    const auto path = std::filesystem::temp_directory_path() / "qb-no-such-folder" / "sub" / "log.txt";
    EXPECT_FALSE(Log::SetFile(path));
    ASSERT_FALSE(Log::Lines().empty());
    EXPECT_NE(Log::Lines().back().find("Error: Cannot open log file " + path.string()), std::string::npos);
}

}  // namespace
}  // namespace qb
