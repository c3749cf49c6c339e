#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace qb::test {

namespace fs = std::filesystem;

// The whole game, headless with a fixed seed and clock: play is pressed at 4 s, then the script's steps, and the
// state is dumped every half second. `prepare` may fill the data folder first. Returns the dump lines.
inline std::vector<nlohmann::json> Play(const std::string& name, const std::vector<std::string>& steps, double seconds,
                                        const std::string& options = "--offline",
                                        const std::function<void(const fs::path& dataDir)>& prepare = {}) {
    fs::path dir = fs::temp_directory_path() / ("quobble-world-run-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    if (prepare) prepare(dir / "data");
    {
        std::ofstream script(dir / "play.jsonl");
        script << R"({"t": 4, "do": "click", "target": "Play"})"
               << "\n";
        for (auto& s : steps)
            script << s << "\n";
        for (double t = 5; t < seconds; t += 0.5)
            script << R"({"do": "dump", "t": )" << t << "}\n";
    }
    std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + QUOBBLE_BINARY + " --headless " +
                      options + " --seed 1 --now \"2026-12-23 12:00:00\" --run-for " + std::to_string(seconds) +
                      " --resources " + QUOBBLE_RESOURCES_DIR + " --data-dir " + (dir / "data").string() +
                      " --script " + (dir / "play.jsonl").string() + " 2>/dev/null";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        std::array<char, 4096> buf;
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
            out.append(buf.data(), n);
        EXPECT_EQ(pclose(p), 0);
    }
    fs::remove_all(dir);
    std::vector<nlohmann::json> dumps;
    size_t at = 0;
    while (at < out.size()) {
        size_t end = out.find('\n', at);
        if (end == std::string::npos) end = out.size();
        auto j = nlohmann::json::parse(out.substr(at, end - at), nullptr, false);
        if (j.is_object()) dumps.push_back(j);
        at = end + 1;
    }
    return dumps;
}

}  // namespace qb::test
