/*
 * Replays stored inputs through the registered fuzz bodies. Targets register themselves during
 * static initialisation; the test then walks the resulting map and feeds each body the files of
 * the corpus folder that bears its name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "fuzz/FuzzTarget.h"

namespace quobble::fuzz {

namespace {

// Built on first call, so registration works whatever order the static initialisers of other
// translation units run in.
std::map<std::string, Body>& Targets() {
    static std::map<std::string, Body> targets;
    return targets;
}

}  // namespace

bool Register(const char* name, Body body) {
    // A name already taken keeps its first body; the answer is true either way, as it only serves
    // to initialise a constant.
    Targets().emplace(name, body);
    return true;
}

namespace {

const std::filesystem::path kCorpus = std::filesystem::path(__FILE__).parent_path() / "corpus";

// Every seed and every input a fuzzer once crashed on still goes through its target.
TEST(FuzzCorpus, EveryTargetTakesEveryInputOfItsCorpus) {
    ASSERT_FALSE(Targets().empty());
    for (const auto& [name, body] : Targets()) {
        const std::filesystem::path folder = kCorpus / name;
        ASSERT_TRUE(std::filesystem::is_directory(folder)) << "no corpus for " << name;
        std::vector<std::filesystem::path> inputs;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.is_regular_file()) inputs.push_back(entry.path());
        // Directory order is unspecified; sorting makes runs repeatable.
        std::sort(inputs.begin(), inputs.end());
        EXPECT_FALSE(inputs.empty()) << name;
        for (const auto& input : inputs) {
            SCOPED_TRACE(input.string());
            std::ifstream in(input, std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            body(bytes);
        }
    }
}

}  // namespace

}  // namespace quobble::fuzz
