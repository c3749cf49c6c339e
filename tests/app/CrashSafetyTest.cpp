#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/IntegrityCheck.h"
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

// Starts the game headless on dir/data with `script`, its store journal going to `journal`. With killAt, the game
// kills itself instead of writing that journal line (see StoreJournal).
pid_t Start(const fs::path& dir, int run, const fs::path& journal, const std::vector<std::string>& extra = {},
            const fs::path& script = {}, long killAt = 0) {
    std::vector<std::string> args = {QUOBBLE_BINARY, "--headless",
                                     "--seed",       std::to_string(run),
                                     "--data-dir",   (dir / "data").string(),
                                     "--script",     (script.empty() ? dir / "script.jsonl" : script).string()};
    args.insert(args.end(), extra.begin(), extra.end());
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("QUOBBLE_STORE_JOURNAL", journal.c_str(), 1);
        if (killAt > 0) setenv("QUOBBLE_STORE_KILL_AT", std::to_string(killAt).c_str(), 1);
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

const std::vector<std::string> kTenMinutesOffline = {"--offline", "--run-for", "600"};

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

json Stored(const fs::path& dataDir) {
    qb::Log::SetQuiet(true);
    EXPECT_TRUE(qb::Store::Open(dataDir));
    json dump = qb::Store::Dump();
    qb::Store::OpenInMemory();
    EXPECT_TRUE(qb::Log::Lines().empty()) << qb::Log::Lines().front();
    return dump;
}

// The store as a journal tells it: `confirmed` holds every key's value as of the last commit line, `pending` the
// sets made since, which a kill leaves wholly stored or not at all.
struct Journaled {
    json confirmed = json::object();
    json pending = json::object();

    void Read(const std::vector<json>& lines) {
        for (const json& line : lines) {
            if (line.contains("commit")) {
                confirmed.update(pending);
                pending = json::object();
            } else {
                pending[line["key"].get<std::string>()] = line["value"];
            }
        }
    }
    json WithPending() const {
        json all = confirmed;
        all.update(pending);
        return all;
    }
};

// The game killed with SIGKILL at random moments of many runs on one data folder: every set the store confirmed
// before a kill is still there with its value, the sets under way at the kill are all there or none of them, the
// store passes its integrity check after every kill, and the next start works.
TEST(CrashSafety, KilledRunsKeepEveryConfirmedSetAndTheNextStartWorks) {
    const auto began = std::chrono::steady_clock::now();
    const fs::path dir = fs::temp_directory_path() / ("quobble-crash-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "script.jsonl") << Script();
    qb::Log::Clear();

    std::mt19937 random(kSeed);
    Journaled store;
    int kills = 0, finished = 0, sets = 0, underWay = 0;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const fs::path journal = dir / ("journal-" + std::to_string(run) + ".jsonl");
        // The kill comes once the run has written this many journal lines (0: as soon as it starts), while it
        // goes on playing: at no moment the test chooses in the game's own time.
        const std::size_t killAfter = std::uniform_int_distribution<std::size_t>(0, 240)(random);
        const pid_t pid = Start(dir, run, journal, kTenMinutesOffline);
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
        ASSERT_EQ(qb::test::IntegrityCheck(dir / "data" / qb::Store::kFileName), "ok");

        const std::vector<json> lines = Lines(journal);
        sets += static_cast<int>(
            std::count_if(lines.begin(), lines.end(), [](const json& l) { return !l.contains("commit"); }));
        store.Read(lines);
        const json stored = Stored(dir / "data");
        if (!store.pending.empty()) ++underWay;
        // What was under way at the kill: done or not done, never a part of it.
        if (stored == store.WithPending()) store.confirmed = stored;
        ASSERT_EQ(stored, store.confirmed) << "under way: " << store.pending;
        store.pending = json::object();
    }

    // The next start works and carries on from there.
    const fs::path journal = dir / "journal-last.jsonl";
    const pid_t pid = Start(dir, kRuns, journal, {"--offline", "--run-for", "20"});
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    store.Read(Lines(journal));
    EXPECT_TRUE(store.pending.empty()) << "a finished run commits everything it set: " << store.pending;
    EXPECT_EQ(qb::test::IntegrityCheck(dir / "data" / qb::Store::kFileName), "ok");
    EXPECT_EQ(Stored(dir / "data"), store.confirmed);

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf(
        "crash safety: %d runs, %d killed, %d finished; %d sets journaled, %zu keys held, %d kills with sets under "
        "way; %.1f s\n",
        kRuns, kills, finished, sets, store.confirmed.size(), underWay, seconds);
    EXPECT_GT(kills, kRuns / 2);
    EXPECT_GT(sets, 100);
    fs::remove_all(dir);
}

// A returning player with coins and gems buys once, and the game is killed at each store write of the purchase in
// turn (just before it), and just after the commit that follows the last one: afterwards the store holds the keys
// the purchase writes as they were before it or as it left them, never some of each, and a kill after the commit
// keeps the purchase.
TEST(CrashSafety, APurchaseKilledAtAnyOfItsWritesIsStoredWhollyOrNotAtAll) {
    struct Case {
        const char* what;
        std::vector<std::string> taps;  // clicked two seconds apart from t = 2, once the vehicle has driven in
        std::vector<std::string> keys;  // every key the purchase writes
    };
    const Case cases[] = {
        {"a coin vehicle in the garage", {"Next", "Buy"}, {"PlayerVehicle1Purchased", "SelectedVehicle", "Wallet"}},
        {"a gem vehicle in the garage", {"Previous", "Buy"}, {"PlayerVehicle8Purchased", "SelectedVehicle", "Gems"}},
        {"the premium pack in the shop",
         {"Shop", "Header"},
         {"PlayerVehicle6Purchased", "PlayerVehicle7Purchased", "PlayerVehicle8Purchased", "Gems"}},
    };
    const fs::path dir = fs::temp_directory_path() / ("quobble-crash-buy-" + std::to_string(::getpid()));
    const fs::path start = dir / "start";
    qb::Log::Clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            std::ofstream script(dir / "buy.jsonl");
            for (std::size_t i = 0; i < c.taps.size(); ++i)
                script << json{{"t", 2 + 2 * static_cast<double>(i)}, {"do", "click"}, {"target", c.taps[i]}} << "\n";
        }
        // The player's data folder at the start of every run: a name, today's daily gift taken, coins and gems.
        qb::Log::SetQuiet(true);
        ASSERT_TRUE(qb::Store::Open(start / "data"));
        qb::Store::SetString("Username", "Ann");
        qb::Store::SetString("DailyGiftPreviousTime", "2026-12-23 12:00:00");
        qb::Store::SetInt("Wallet", 1000);
        qb::Store::SetInt("Gems", 100);
        qb::Store::OpenInMemory();
        const json before = Stored(start / "data");

        // Online (the shop opens only then), without a leaderboard; the same seed and clock every time.
        const std::vector<std::string> options = {"--now", "2026-12-23 12:00:00", "--run-for", "6"};
        const auto play = [&](long killAt, const fs::path& journal) {
            fs::remove_all(dir / "data");
            fs::copy(start / "data", dir / "data", fs::copy_options::recursive);
            const pid_t pid = Start(dir, 1, journal, options, dir / "buy.jsonl", killAt);
            int status = 0;
            waitpid(pid, &status, 0);
            return status;
        };
        const int status = play(0, dir / "whole.jsonl");
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        const std::vector<json> whole = Lines(dir / "whole.jsonl");

        // The purchase's writes: from the first set of one of its keys to the last, then the commit after it. The
        // menu stores the selection at its start too, so that key does not mark where the purchase begins.
        const auto writes = [&](const json& line, bool selection) {
            if (!line.contains("key") || (!selection && line["key"] == "SelectedVehicle")) return false;
            return std::find(c.keys.begin(), c.keys.end(), line["key"].get<std::string>()) != c.keys.end();
        };
        const auto first = std::find_if(whole.begin(), whole.end(), [&](const json& l) { return writes(l, false); });
        ASSERT_NE(first, whole.end()) << "nothing was bought";
        const auto last = std::find_if(whole.rbegin(), std::make_reverse_iterator(first),
                                       [&](const json& l) { return writes(l, true); })
                              .base() -
                          1;
        const auto commit = std::find_if(last, whole.end(), [](const json& line) { return line.contains("commit"); });
        ASSERT_NE(commit, whole.end());
        Journaled upTo;
        upTo.confirmed = before;
        upTo.Read({whole.begin(), first});
        json old, bought;
        for (const std::string& key : c.keys) {
            old[key] = upTo.WithPending().value(key, json());
            const auto written = std::find_if(std::make_reverse_iterator(commit), std::make_reverse_iterator(first),
                                              [&](const json& l) { return l.value("key", "") == key; });
            ASSERT_NE(written.base(), first) << key << " is not written by the purchase";
            bought[key] = (written.base() - 1)->at("value");
        }

        for (auto line = first; line <= commit; ++line) {
            const long at = static_cast<long>(line - whole.begin()) + 1;
            SCOPED_TRACE("killed at journal line " + std::to_string(at) + ": " + line->dump());
            const fs::path journal = dir / ("killed-" + std::to_string(at) + ".jsonl");
            const int killed = play(at, journal);
            ASSERT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGKILL) << killed;
            // The run went as the whole one did up to the kill.
            ASSERT_EQ(Lines(journal), std::vector<json>(whole.begin(), whole.begin() + (at - 1)));
            ASSERT_EQ(qb::test::IntegrityCheck(dir / "data" / qb::Store::kFileName), "ok");
            const json stored = Stored(dir / "data");
            json now;
            for (const std::string& key : c.keys)
                now[key] = stored.value(key, json());
            if (line == commit)
                EXPECT_EQ(now, bought) << "the purchase was committed";
            else
                EXPECT_TRUE(now == old || now == bought)
                    << "stored " << now << "; before " << old << ", after " << bought;
        }
    }
    fs::remove_all(dir);
}

}  // namespace
