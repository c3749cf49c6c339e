#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "LeaderboardHarness.h"
#include "Subprocess.h"

namespace lb::testing {
namespace {

using namespace std::chrono_literals;

// The page as a phone shows it, through Debian's headless Chromium. Set QUOBBLE_LB_SCREENSHOT to a file name to
// keep the picture.
TEST(LeaderboardPage, RendersInAHeadlessBrowser) {
    const std::string chromium = FindOnPath("chromium");
    if (chromium.empty()) GTEST_SKIP() << "chromium is not installed: the page screenshot is skipped";

    TempDir dir;
    Board board(std::make_unique<SqliteStore>(dir.File("board.sqlite3")));
    const std::vector<std::pair<int, std::string>> players{{1820, "Speedy Gonzo"},
                                                           {1395, "Zo\xC3\xAB"},
                                                           {1210, "<b>Road & Hog</b>"},
                                                           {987, "Nadia"},
                                                           {640, "Tuk|Tuk"},
                                                           {512, "\xE5\xB1\xB1\xE7\x94\xB0"},
                                                           {301, "a-very-long-name-for-a-small-screen"}};
    for (std::size_t i = 0; i < players.size(); ++i)
        ASSERT_EQ(board.Add(static_cast<long long>(i) + 1, players[i].first, players[i].second.substr(0, 32)).status,
                  200);

    const char* keep = std::getenv("QUOBBLE_LB_SCREENSHOT");
    const std::string shot = keep ? std::string(keep) : dir.File("page.png");
    std::vector<std::string> args{chromium,
                                  "--headless",
                                  "--disable-gpu",
                                  "--no-first-run",
                                  "--disable-background-networking",
                                  "--disable-component-update",
                                  "--disable-sync",
                                  "--hide-scrollbars",
                                  "--user-data-dir=" + dir.File("profile"),
                                  "--window-size=390,844",
                                  "--screenshot=" + shot};
    if (geteuid() == 0) args.push_back("--no-sandbox");  // Chromium's sandbox refuses to run as root
    args.push_back("http://127.0.0.1:" + std::to_string(board.port()) + "/lb/");

    Subprocess browser(args, dir.File("chromium.out"), dir.File("chromium.err"));
    ASSERT_EQ(browser.Wait(60s), 0) << browser.Err();
    ASSERT_TRUE(std::filesystem::exists(shot)) << browser.Err();
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
    EXPECT_TRUE(board.LogGets("GET /lb/ 200")) << board.Log();
}

}  // namespace
}  // namespace lb::testing
