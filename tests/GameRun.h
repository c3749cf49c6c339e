#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "storage/Store.h"

namespace qb::test {

namespace fs = std::filesystem;

// The clock every session starts at.
inline constexpr const char* kSessionNow = "2026-12-23 12:00:00";

// One headless run of the game binary with a fixed clock.
struct Session {
    std::string name;                 // names its temporary folder
    std::vector<std::string> script;  // JSON lines
    double seconds = 0;               // --run-for; 0: until half a second after the last step
    std::uint64_t seed = 1;
    std::string options = "--offline";
    fs::path dataDir;  // the player's data folder; empty: a fresh one, removed afterwards
    fs::path resources = QUOBBLE_RESOURCES_DIR;
    // A player who saved a name (and so has seen the tutorial) and took today's daily gift just before the session
    // starts, so the menu comes in at once; false: the data folder is left as it is (a fresh install asks for a name).
    bool returning = true;
    std::string now = kSessionNow;  // --now
};

// The shipped resources in `dir` with the configuration record changed by `edit`: everything else is linked in, so
// the session plays the shipped game with one designer's value changed. Returns `dir`.
inline fs::path ResourcesWithRecord(const fs::path& dir, const std::function<void(nlohmann::json& record)>& edit) {
    const fs::path shipped = QUOBBLE_RESOURCES_DIR;
    fs::remove_all(dir);
    fs::create_directories(dir / "Data");
    for (const auto& e : fs::directory_iterator(shipped))
        if (e.path().filename() != "Data") fs::create_directory_symlink(e.path(), dir / e.path().filename());
    fs::create_symlink(shipped / "Data/Data.schema.json", dir / "Data/Data.schema.json");
    std::ifstream in(shipped / "Data/Data.json");
    nlohmann::json record = nlohmann::json::parse(in);
    edit(record);
    std::ofstream(dir / "Data/Data.json") << record.dump(1);
    return dir;
}

// The name every returning player of a session has saved.
inline constexpr const char* kSessionPlayer = "Tester";

// A player who has saved a name and so went through the tutorial: the start goes to the daily gift or the menu.
inline void SaveName(const fs::path& dataDir, const std::string& name = kSessionPlayer) {
    Store::Open(dataDir);
    Store::SetString("Username", name);
    Store::Close();
}

// Stamps the daily gift as taken at that moment.
inline void TakeDailyGift(const fs::path& dataDir, const std::string& at = kSessionNow) {
    Store::Open(dataDir);
    Store::SetString("DailyGiftPreviousTime", at);
    Store::Close();
}

// A player who has saved a name and took today's daily gift at that moment, so the menu comes in at once.
inline void MakeReturningPlayer(const fs::path& dataDir, const std::string& at = kSessionNow) {
    SaveName(dataDir);
    TakeDailyGift(dataDir, at);
}

struct Outcome {
    std::vector<nlohmann::json> dumps;  // the printed state (and store) objects, in order
    std::vector<std::string> log;       // the engine log
    int status = -1;
};

// `prepare` may fill the data folder before the run.
inline Outcome RunGame(const Session& s, const std::function<void(const fs::path& dataDir)>& prepare = {}) {
    const fs::path dir = fs::temp_directory_path() / ("quobble-run-" + std::to_string(getpid()) + "-" + s.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        std::ofstream script(dir / "play.jsonl");
        for (auto& line : s.script)
            script << line << "\n";
    }
    const fs::path data = s.dataDir.empty() ? dir / "data" : s.dataDir;
    fs::create_directories(data);
    if (s.returning) MakeReturningPlayer(data, s.now);
    if (prepare) prepare(data);
    std::ostringstream cmd;
    cmd << "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " << QUOBBLE_BINARY << " --headless " << s.options << " --seed "
        << s.seed << " --now \"" << s.now << "\"";
    if (s.seconds > 0) cmd << " --run-for " << s.seconds;
    cmd << " --resources " << s.resources.string() << " --data-dir " << data.string() << " --script "
        << (dir / "play.jsonl").string() << " --log " << (dir / "log.txt").string() << " 2>/dev/null";
    Outcome out;
    std::string text;
    if (FILE* p = popen(cmd.str().c_str(), "r")) {
        std::array<char, 4096> buf;
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
            text.append(buf.data(), n);
        out.status = pclose(p);
    }
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object()) out.dumps.push_back(j);
    }
    std::ifstream log(dir / "log.txt");
    for (std::string line; std::getline(log, line);)
        out.log.push_back(line);
    fs::remove_all(dir);
    return out;
}

// A script line at time t (written in full, so a step lands in the frame its time falls in) with the rest of its
// fields, e.g. Step(3, R"("do": "back")").
inline std::string Step(double t, const std::string& rest) {
    std::ostringstream line;
    line.precision(12);
    line << R"({"t": )" << t << ", " << rest << "}";
    return line.str();
}

// Script lines that dump the state every `step` seconds from `from` up to (not including) `to`.
inline std::vector<std::string> DumpsEvery(double from, double to, double step) {
    std::vector<std::string> lines;
    for (int i = 0; from + i * step < to - 1e-9; ++i)
        lines.push_back(Step(from + i * step, R"("do": "dump")"));
    return lines;
}

// How many log lines contain the text.
inline int CountLines(const std::vector<std::string>& log, const std::string& text) {
    int n = 0;
    for (auto& l : log)
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

// The whole game, headless with a fixed seed and clock: play is pressed at 4 s, then the script's steps, and the
// state is dumped every half second. `prepare` may fill the data folder first. Returns the dump lines.
inline std::vector<nlohmann::json> Play(const std::string& name, const std::vector<std::string>& steps, double seconds,
                                        const std::string& options = "--offline",
                                        const std::function<void(const fs::path& dataDir)>& prepare = {},
                                        std::uint64_t seed = 1) {
    Session s{name, {R"({"t": 4, "do": "click", "target": "Play"})"}, seconds, seed, options, {}};
    s.script.insert(s.script.end(), steps.begin(), steps.end());
    for (auto& d : DumpsEvery(5, seconds, 0.5))
        s.script.push_back(d);
    Outcome out = RunGame(s, prepare);
    EXPECT_EQ(out.status, 0);
    return out.dumps;
}

}  // namespace qb::test
