#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/Log.h"
#include "storage/Store.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs, one after the other on one data folder, of the game playing on its own (a fresh install's name saved and its
// tutorial stepped through, the day's gift taken and its reward collected, play, lane changes and restarts for ten
// simulated minutes): each sets store keys as a real session does (volumes, death counts, best scores, achievement
// progress, coins).
constexpr int kRuns = 30;
constexpr unsigned kSeed = 20261223;

std::string Script() {
    std::ostringstream s;
    for (int t = 1; t < 600; ++t) {
        s << R"({"t":)" << t << R"(.02,"do":"type","target":"Username","text":"Ann","optional":true})"
          << "\n"
          << R"({"t":)" << t << R"(.04,"do":"click","target":"SaveUsername","optional":true})"
          << "\n";
        // The tutorial's button; later the menu has a "Next" of its own (the garage's), so only at first.
        if (t < 10)
            s << R"({"t":)" << t << R"(.9,"do":"click","target":"Next","optional":true})"
              << "\n";
        s << R"({"t":)" << t << R"(,"do":"click","target":"DailyCollect","optional":true})"
          << "\n"
          << R"({"t":)" << t << R"(.1,"do":"click","target":"Play","optional":true})"
          << "\n"
          << R"({"t":)" << t << R"(.3,"do":"swipe","dir":"up"})"
          << "\n"
          << R"({"t":)" << t << R"(.5,"do":"click","target":"CollectBoth","optional":true})"
          << "\n"
          << R"({"t":)" << t << R"(.6,"do":"click","target":"Restart","optional":true})"
          << "\n"
          << R"({"t":)" << t << R"(.8,"do":"swipe","dir":"down"})"
          << "\n";
    }
    return s.str();
}

pid_t Start(const fs::path& dir, int run, const fs::path& journal, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {QUOBBLE_BINARY,
                                     "--headless",
                                     "--offline",
                                     "--seed",
                                     std::to_string(run),
                                     "--data-dir",
                                     (dir / "data").string(),
                                     "--script",
                                     (dir / "script.jsonl").string(),
                                     "--run-for",
                                     "600"};
    args.insert(args.end(), extra.begin(), extra.end());
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("QUOBBLE_STORE_JOURNAL", journal.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!freopen("/dev/null", "w", stderr)) _exit(126);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

std::size_t LineCount(const fs::path& journal) {
    std::ifstream in(journal, std::ios::binary);
    return static_cast<std::size_t>(
        std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
}

// The journal's whole lines: a line cut by the kill was never confirmed.
std::vector<json> Lines(const fs::path& journal) {
    std::ifstream in(journal);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<json> lines;
    std::string all = text.str();
    for (std::size_t at = 0, end; (end = all.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(json::parse(all.substr(at, end - at)));
    return lines;
}

std::string IntegrityCheck(const fs::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "cannot open";
    }
    std::string verdict = "no answer";
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW)
        verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    sqlite3_finalize(check);
    sqlite3_close(db);
    return verdict;
}

json Stored(const fs::path& dataDir) {
    qb::Log::SetQuiet(true);
    EXPECT_TRUE(qb::Store::Open(dataDir));
    json dump = qb::Store::Dump();
    qb::Store::OpenInMemory();
    EXPECT_TRUE(qb::Log::Lines().empty()) << qb::Log::Lines().front();
    return dump;
}

// The game killed with SIGKILL at random moments of many runs on one data folder: every set the store confirmed
// before a kill is still there with its value, a set under way at the kill is either done or not, the store passes
// its integrity check after every kill, and the next start works.
TEST(CrashSafety, KilledRunsKeepEveryConfirmedSetAndTheNextStartWorks) {
    const auto began = std::chrono::steady_clock::now();
    const fs::path dir = fs::temp_directory_path() / ("quobble-crash-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "script.jsonl") << Script();
    qb::Log::Clear();

    std::mt19937 random(kSeed);
    std::map<std::string, json> confirmed;
    int kills = 0, finished = 0, sets = 0, underWay = 0;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const fs::path journal = dir / ("journal-" + std::to_string(run) + ".jsonl");
        // The kill comes once the run has written this many journal lines (0: as soon as it starts), while it
        // goes on playing: at no moment the test chooses in the game's own time.
        const std::size_t killAfter = std::uniform_int_distribution<std::size_t>(0, 240)(random);
        const pid_t pid = Start(dir, run, journal);
        ASSERT_GT(pid, 0);
        int status = 0;
        for (;;) {
            if (waitpid(pid, &status, WNOHANG) == pid) break;
            std::this_thread::yield();
            if (LineCount(journal) >= killAfter) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                break;
            }
        }
        if (WIFSIGNALED(status)) {
            ASSERT_EQ(WTERMSIG(status), SIGKILL);
            ++kills;
        } else {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            ++finished;
        }
        if (!fs::exists(dir / "data" / qb::Store::kFileName)) continue;  // killed before the store was made
        ASSERT_EQ(IntegrityCheck(dir / "data" / qb::Store::kFileName), "ok");

        std::optional<std::pair<std::string, json>> pending;
        for (const json& line : Lines(journal)) {
            if (line["committed"]) {
                confirmed[line["key"]] = line["value"];
                ++sets;
                pending.reset();
            } else {
                pending.emplace(line["key"], line["value"]);
            }
        }
        const json stored = Stored(dir / "data");
        if (pending) {
            // The set under way when the kill came: done or not done, never anything else.
            ++underWay;
            const auto& [key, value] = *pending;
            ASSERT_TRUE(stored.contains(key) || !confirmed.contains(key)) << key;
            if (stored.contains(key)) {
                const bool before = confirmed.contains(key) && stored[key] == confirmed[key];
                EXPECT_TRUE(before || stored[key] == value) << key << ": " << stored[key];
                confirmed[key] = stored[key];
            }
        }
        for (const auto& [key, value] : confirmed) {
            ASSERT_TRUE(stored.contains(key)) << key;
            EXPECT_EQ(stored[key], value) << key;
        }
    }

    // The next start works and carries on from there.
    const fs::path journal = dir / "journal-last.jsonl";
    const pid_t pid = Start(dir, kRuns, journal, {"--run-for", "20"});
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (const json& line : Lines(journal))
        if (line["committed"]) confirmed[line["key"]] = line["value"];
    EXPECT_EQ(IntegrityCheck(dir / "data" / qb::Store::kFileName), "ok");
    const json stored = Stored(dir / "data");
    for (const auto& [key, value] : confirmed)
        EXPECT_EQ(stored.value(key, json()), value) << key;

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf(
        "crash safety: %d runs, %d killed, %d finished; %d confirmed sets of %zu keys held, %d sets under way "
        "at a kill; %.1f s\n",
        kRuns, kills, finished, sets, confirmed.size(), underWay, seconds);
    EXPECT_GT(kills, kRuns / 2);
    EXPECT_GT(sets, 100);
    fs::remove_all(dir);
}

}  // namespace
