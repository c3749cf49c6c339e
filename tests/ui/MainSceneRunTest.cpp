/*
 * Runs the game binary as a child process and checks, from the states it prints, that a click on
 * Play leads from the menu to the game screen. Script, player data and output pass through a
 * temporary folder.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameRun.h"

namespace {

namespace fs = std::filesystem;

// The game binary, headless and scripted, from the data folder of a named player who took today's daily gift: the
// printed state objects in order.
std::vector<nlohmann::json> RunScripted(const std::string& script) {
    // The process id keeps test processes that run side by side out of each other's folders.
    const fs::path dir = fs::temp_directory_path() / ("quobble-mainscene-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    qb::test::MakeReturningPlayer(dir / "data");
    std::ofstream(dir / "script.jsonl") << script;
    const std::string command = std::string(QUOBBLE_BINARY) + " --headless --resources " + QUOBBLE_RESOURCES_DIR +
                                " --data-dir " + (dir / "data").string() +
                                " --seed 1 --now \"2026-12-23 12:00:00\" --script " + (dir / "script.jsonl").string() +
                                " > " + (dir / "out.txt").string() + " 2> " + (dir / "err.txt").string();
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << command;
    std::vector<nlohmann::json> states;
    std::ifstream out(dir / "out.txt");
    // With exceptions off, a line that is not JSON becomes a discarded value and still counts
    // towards the size the caller checks.
    for (std::string line; std::getline(out, line);)
        if (!line.empty()) states.push_back(nlohmann::json::parse(line, nullptr, false));
    fs::remove_all(dir);
    return states;
}

TEST(MainSceneRun, PlayLeavesTheMenuForTheGameScreen) {
    // Two dumps give two states; the click prints none. The second dump comes 1.5 seconds after
    // the click, leaving time for the screen to change.
    auto states = RunScripted(R"({"t": 0.5, "do": "dump"}
{"t": 1, "do": "click", "target": "Play"}
{"t": 2.5, "do": "dump"}
)");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["scene"], "Quobble");
    EXPECT_EQ(states[0]["screen"], "menu");
    EXPECT_EQ(states[0]["openPanels"], nlohmann::json::array());
    EXPECT_EQ(states[1]["screen"], "game");
    EXPECT_EQ(states[1]["openMenu"], false);
}

}  // namespace
