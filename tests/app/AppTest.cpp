#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/CommandLine.h"
#include "app/Script.h"

using namespace quobble;

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int code = -1;
    std::string out;  // stdout and stderr together
};

RunResult Quobble(const std::string& args) {
    std::string cmd =
        std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + QUOBBLE_BINARY + " " + args + " 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        r.out.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class TempDir {
public:
    TempDir() {
        path_ = fs::temp_directory_path() / ("quobble-app-" + std::to_string(getpid()) + "-" + std::to_string(next_++));
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    fs::path path_;
    static inline int next_ = 0;
};

}  // namespace

TEST(CommandLine, AcceptsEveryOptionAndNamesTheBadOne) {
    quobble::Options o;
    std::string error;
    ASSERT_TRUE(quobble::ParseCommandLine(
        {"--headless", "--seed", "7", "--now", "2026-12-23 12:00:00", "--size", "270x480", "--run-for", "2.5",
         "--dump-state", "--dump-store", "--offline", "--ads", "skip", "--leaderboard-url", "http://127.0.0.1:1/lb/"},
        o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(*o.seed, 7u);
    EXPECT_EQ(o.width, 270);
    EXPECT_EQ(*o.runFor, 2.5);
    EXPECT_EQ(o.ads, "skip");

    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    const Case bad[] = {
        {{"--bogus"}, "--bogus"},           {{"--seed", "x"}, "--seed"},       {{"--seed"}, "needs a value"},
        {{"--size", "100"}, "--size"},      {{"--now", "yesterday"}, "--now"}, {{"--ads", "maybe"}, "--ads"},
        {{"--run-for", "-1"}, "--run-for"},
    };
    for (const Case& c : bad) {
        quobble::Options x;
        std::string e;
        EXPECT_FALSE(quobble::ParseCommandLine(c.args, x, e)) << c.args[0];
        EXPECT_NE(e.find(c.mentions), std::string::npos) << e;
    }
}

TEST(Script, ReadsActionsAndRejectsBadLines) {
    quobble::ScriptStep s;
    std::string e;
    ASSERT_TRUE(quobble::ParseScriptLine(R"({"t":1,"do":"click","target":"Play","optional":true})", 1, s, e));
    EXPECT_EQ(s.target, "Play");
    EXPECT_TRUE(s.optional);
    ASSERT_TRUE(quobble::ParseScriptLine(R"({"t":2.5,"do":"swipe","dir":"up"})", 2, s, e));
    EXPECT_EQ(s.t, 2.5);
    const char* bad[] = {
        R"({"do":"back"})",                       // no time
        R"({"t":1})",                             // no action
        R"({"t":1,"do":"swipe","dir":"north"})",  // bad direction
        R"({"t":1,"do":"click"})",                // no target
        R"({"t":1,"do":"dance"})",                // unknown action
        R"({"t":1,"do":"back","speed":3})",       // unknown key
        R"(not json)",
    };
    for (const char* line : bad)
        EXPECT_FALSE(quobble::ParseScriptLine(line, 1, s, e)) << line;
}

TEST(App, DemoSceneRunsHeadlessAndItsButtonClipLogs) {
    TempDir dir;
    std::ofstream(dir.path() / "s.jsonl")
        << "{\"t\":0.5,\"do\":\"click\",\"target\":\"Button\"}\n"
        << "{\"t\":1.5,\"do\":\"shot\",\"file\":\"" << (dir.path() / "a.png").string() << "\"}\n";
    RunResult r = Quobble("--headless --scene Demo --seed 1 --data-dir " + dir.str() + "/data --script " + dir.str() +
                          "/s.jsonl --dump-state");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("Demo clip finished"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"scene\":\"Demo\""), std::string::npos) << r.out;
    EXPECT_GT(fs::file_size(dir.path() / "a.png"), 1000u);
}

TEST(App, BadInputEndsWithAClearMessageAndExitCode) {
    TempDir dir;
    // A configuration record with an ill-typed field: one line naming the file and the field.
    fs::copy(QUOBBLE_RESOURCES_DIR, dir.path() / "res", fs::copy_options::recursive);
    {
        std::ifstream in(dir.path() / "res/Data/Data.json");
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        auto at = text.find("\"continueChance\"");
        ASSERT_NE(at, std::string::npos);
        auto colon = text.find(':', at);
        auto end = text.find_first_of(",\n}", colon);
        text.replace(colon + 1, end - colon - 1, " \"often\"");
        std::ofstream(dir.path() / "res/Data/Data.json") << text;
    }
    RunResult r = Quobble("--headless --resources " + dir.str() + "/res --data-dir " + dir.str() + "/data");
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("Data.json"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("bonus.continueChance"), std::string::npos) << r.out;

    // A scene naming an unknown component.
    fs::copy_file(fs::path(QUOBBLE_RESOURCES_DIR) / "Data/Data.json", dir.path() / "res/Data/Data.json",
                  fs::copy_options::overwrite_existing);
    std::ofstream(dir.path() / "res/Scenes/Broken.json")
        << R"({"objects":[{"name":"x","components":[{"type":"Wobble"}]}]})";
    r = Quobble("--headless --scene Broken --resources " + dir.str() + "/res --data-dir " + dir.str() + "/data");
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("Broken.json"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Wobble"), std::string::npos) << r.out;

    // An unreadable script line: its line number.
    std::ofstream(dir.path() / "bad.jsonl") << "{\"t\":1,\"do\":\"back\"}\n\n{\"t\":2,\"do\":\"fly\"}\n";
    r = Quobble("--headless --scene Demo --script " + dir.str() + "/bad.jsonl");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("bad.jsonl:3"), std::string::npos) << r.out;

    // A click on nothing: exit 3; optional: only logged.
    std::ofstream(dir.path() / "miss.jsonl")
        << "{\"t\":0.1,\"do\":\"click\",\"target\":\"Nothing\",\"optional\":true}\n"
        << "{\"t\":0.2,\"do\":\"click\",\"target\":\"Nothing\"}\n";
    r = Quobble("--headless --scene Demo --data-dir " + dir.str() + "/data --script " + dir.str() + "/miss.jsonl");
    EXPECT_EQ(r.code, 3) << r.out;
}

TEST(App, AStoreThatIsNotAStoreIsMovedAsideAndTheGameStarts) {
    TempDir dir;
    fs::create_directories(dir.path() / "data");
    std::ofstream(dir.path() / "data/prefs.sqlite3") << "this is not a database, just some bytes\x01\x02\x03";
    RunResult r = Quobble("--headless --scene Demo --run-for 0.5 --data-dir " + dir.str() + "/data --dump-store");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("Warning"), std::string::npos) << r.out;
    int aside = 0;
    for (auto& e : fs::directory_iterator(dir.path() / "data"))
        if (e.path().filename().string().starts_with("prefs.sqlite3.") && e.path().extension() != ".sqlite3-wal")
            ++aside;
    EXPECT_GE(aside, 1);
    EXPECT_NE(r.out.find("{}"), std::string::npos) << r.out;  // the fresh store is empty
}
