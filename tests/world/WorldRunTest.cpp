#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace fs = std::filesystem;

// The whole game, headless with a fixed seed and clock: pressing play and then never steering, the run ends in a
// crash with the road stopped (the continue offer or the end screen showing).
TEST(WorldRun, AnUnsteeredRunEndsInACrash) {
    fs::path dir = fs::temp_directory_path() / ("quobble-world-run-" + std::to_string(getpid()));
    fs::create_directories(dir);
    {
        std::ofstream script(dir / "play.jsonl");
        script << R"({"t": 4, "do": "click", "target": "Play"})"
               << "\n";
    }
    std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + QUOBBLE_BINARY +
                      " --headless --offline --size 270x480 --seed 1 --now \"2026-12-23 12:00:00\" --run-for 45" +
                      " --resources " + QUOBBLE_RESOURCES_DIR + " --data-dir " + (dir / "data").string() +
                      " --script " + (dir / "play.jsonl").string() + " --dump-state 2>/dev/null";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        std::array<char, 4096> buf;
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
            out.append(buf.data(), n);
        EXPECT_EQ(pclose(p), 0);
    }
    fs::remove_all(dir);

    size_t last = out.rfind('{');
    ASSERT_NE(last, std::string::npos) << out;
    auto state = nlohmann::json::parse(out.substr(last), nullptr, false);
    ASSERT_TRUE(state.is_object()) << out;
    EXPECT_TRUE(state["screen"] == "game" || state["screen"] == "end") << state["screen"];
    EXPECT_EQ(state["fullSpawning"], true);
    EXPECT_EQ(state["stopPlayer"], true);
    // Stopped; a two-second wait for the next wave that ran out after the crash may still have added its 0.05.
    EXPECT_LT(state["staticSpeed"].get<double>(), 0.2);
    EXPECT_GT(state["score"].get<int>(), 0);
}
