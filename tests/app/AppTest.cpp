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

// The code stays -1 when the shell could not be started or did not exit normally, which matches
// none of the codes the tests expect.
struct RunResult {
    int code = -1;
    std::string out;  // stdout and stderr together
};

// The arguments reach the shell as they stand: spaces separate them, and '' passes an empty one.
// The dummy SDL drivers let the run do without a display or sound device.
RunResult Quobble(const std::string& args) {
    std::string cmd =
        std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + QUOBBLE_BINARY + " " + args + " 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    // Read to the end before pclose: closing the pipe early would lose output and could stop a
    // child that is still writing.
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        r.out.append(buf.data(), n);
    int status = pclose(p);
    // pclose gives a wait status, not the exit code: on Linux exit code 2 arrives as 512, and
    // WEXITSTATUS turns it back into 2.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class TempDir {
public:
    TempDir() {
        // The process id keeps test processes running side by side apart, and the counter keeps
        // the folders within one process apart.
        path_ = fs::temp_directory_path() / ("quobble-app-" + std::to_string(getpid()) + "-" + std::to_string(next_++));
        fs::create_directories(path_);
    }
    // Runs on every way out of a test, including an ASSERT that returns early.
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
        {{"--bogus"}, "--bogus"},
        {{"--seed", "x"}, "--seed"},
        {{"--seed"}, "needs a value"},
        {{"--size", "100"}, "--size"},
        {{"--now", "yesterday"}, "--now"},
        {{"--ads", "maybe"}, "--ads"},
        {{"--run-for", "-1"}, "--run-for"},
        // Runs that never end, or end at once, are no runs.
        {{"--run-for", "inf"}, "--run-for needs a number of seconds from 0 to 86400, not 'inf'"},
        {{"--run-for", "nan"}, "not 'nan'"},
        {{"--run-for", "1e308"}, "not '1e308'"},
        {{"--run-for", "86401"}, "not '86401'"},
        // An empty name would quietly be the default; an option is no value.
        {{"--data-dir", ""}, "option --data-dir needs a name, not an empty text"},
        {{"--script", ""}, "option --script needs a name"},
        {{"--log", "--headless"}, "option --log needs a value, not the option '--headless'"},
        // A claimed score is a replay's, and a count of points.
        {{"--expect-score", "12"}, "--expect-score needs --replay FILE"},
        {{"--replay", "r.qbr", "--expect-score", "-3"}, "--expect-score needs a whole number from 0, not '-3'"},
        {{"--replay", "r.qbr", "--expect-score", "1.5"}, "not '1.5'"},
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
    // Each JSON line here breaks one rule and is otherwise well formed, so a line that gets
    // accepted points at the rule that was lost.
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
    // The temporary stream closes at the end of the statement, so the script is fully on disk
    // before the game reads it.
    std::ofstream(dir.path() / "s.jsonl")
        << "{\"t\":0.5,\"do\":\"click\",\"target\":\"Button\"}\n"
        << "{\"t\":1.5,\"do\":\"shot\",\"file\":\"" << (dir.path() / "a.png").string() << "\"}\n";
    RunResult r = Quobble("--headless --scene Demo --seed 1 --data-dir " + dir.str() + "/data --script " + dir.str() +
                          "/s.jsonl --dump-state");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("Demo clip finished"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"scene\":\"Demo\""), std::string::npos) << r.out;
    // file_size throws when the file is missing, so a run that took no shot fails here as well.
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
        // Swaps just the value, from after the colon up to the next comma, line break or brace: a
        // value of 0.5 becomes "often". The file stays valid JSON, so the type is what is wrong
        // with it.
        auto colon = text.find(':', at);
        auto end = text.find_first_of(",\n}", colon);
        text.replace(colon + 1, end - colon - 1, " \"often\"");
        std::ofstream(dir.path() / "res/Data/Data.json") << text;
    }
    RunResult r = Quobble("--headless --resources " + dir.str() + "/res --data-dir " + dir.str() + "/data");
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("Data.json"), std::string::npos) << r.out;
    // The search above used the bare key; the message has to give the field's whole path in the
    // record.
    EXPECT_NE(r.out.find("bonus.continueChance"), std::string::npos) << r.out;

    // A scene naming an unknown component.
    fs::copy_file(fs::path(QUOBBLE_RESOURCES_DIR) / "Data/Data.json", dir.path() / "res/Data/Data.json",
                  fs::copy_options::overwrite_existing);
    // The good record was copied back first, or exit code 2 could still come from the ill-typed
    // field.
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

// The reproductions of what used to crash, hang or pass silently: each ends with exit code 2 and one line naming
// the file or option.
TEST(App, EachBadInputEndsWithOneLineAndExitCodeTwo) {
    TempDir dir;
    const fs::path res = dir.path() / "res", bad = dir.path() / "bad";
    for (const fs::path& r :
         {res / "Data", res / "Scenes", res / "Game/Prefab/Loop", bad / "Data", dir.path() / "folder"})
        fs::create_directories(r);
    fs::copy_file(fs::path(QUOBBLE_RESOURCES_DIR) / "Data/Data.json", res / "Data/Data.json");
    {
        std::ifstream in(res / "Data/Data.json");
        std::stringstream text;
        text << in.rdbuf();
        std::string record = text.str();
        const auto at = record.find("\"continueChance\": ");
        ASSERT_NE(at, std::string::npos);
        record.insert(at + 18, "1e400, \"x\": ");
        std::ofstream(bad / "Data/Data.json") << record;
    }
    const auto write = [](const fs::path& file, const std::string& text) { std::ofstream(file) << text; };
    write(res / "Scenes/Empty.json", R"({"objects": []})");
    write(res / "Scenes/Loop.json", R"({"objects": [{"template": "Game/Prefab/Loop/A"}]})");
    write(res / "Game/Prefab/Loop/A.json", R"({"name": "A", "children": [{"template": "Game/Prefab/Loop/B"}]})");
    write(res / "Game/Prefab/Loop/B.json", R"({"name": "B", "children": [{"template": "Game/Prefab/Loop/A"}]})");
    std::string deep = R"({"objects": [)";
    for (int i = 0; i < 100000; ++i)
        deep += R"({"name": "a", "children": [)";
    for (int i = 0; i < 100000; ++i)
        deep += "]}";
    write(res / "Scenes/Deep.json", deep + "]}");
    write(res / "Scenes/Control.json", "{\"objects\": [{\"name\": \"x\", \"bad\\nkey\": 1}]}");
    // Names longer than a file system takes (255 bytes a component): no such file, never an abort.
    const std::string longName(300, 'a');
    write(res / "Scenes/LongTemplate.json", R"({"objects": [{"template": "Game/Prefab/)" + longName + R"("}]})");
    write(res / "Scenes/LongClip.json",
          R"({"objects": [{"name": "x", "components": [{"type": "Clips", "clips": ["Clips/)" + longName + R"("]}]}]})");
    write(dir.path() / "far.jsonl", R"({"t": 1e9, "do": "back"})");
    write(dir.path() / "shot.jsonl", R"({"t": 0.1, "do": "shot", "file": ")" + dir.str() + R"(/none/a.png"})");

    const std::string run = "--headless --data-dir " + dir.str() + "/data --resources " + res.string() + " ";
    struct Case {
        std::string args;
        std::string line;  // the start of the one line quobble writes
    };
    const Case cases[] = {
        {"--headless --resources " + bad.string(),
         (bad / "Data/Data.json").string() + ": invalid JSON, parse error at"},
        {run + "--scene Loop", "template cycle: " + (res / "Game/Prefab/Loop/B.json").string() + " -> "},
        {run + "--scene Deep", (res / "Scenes/Deep.json").string() + ": object 'a': children nested more than 1000"},
        {run + "--scene Control", (res / "Scenes/Control.json").string() + ": object 'x': unknown key 'bad\\nkey'"},
        {run + "--scene Empty --run-for inf", "--run-for needs a number of seconds from 0 to 86400, not 'inf'"},
        {run + "--scene Empty --run-for nan", "--run-for needs a number of seconds from 0 to 86400, not 'nan'"},
        {run + "--scene Empty --script " + dir.str() + "/far.jsonl",
         dir.str() + "/far.jsonl: the last step, at 1e+09 s, lies beyond 3600 s; give --run-for to run that long"},
        {run + "--scene Empty --script " + dir.str() + "/folder",
         dir.str() + "/folder: cannot read the script: it is a folder"},
        {run + "--scene Empty --data-dir ''", "option --data-dir needs a name, not an empty text"},
        {run + "--scene Empty --log --headless", "option --log needs a value, not the option '--headless'"},
        {run + "--scene Empty --script " + dir.str() + "/shot.jsonl", "cannot write " + dir.str() + "/none/a.png"},
        {run + "--scene LongTemplate",
         (res / "Scenes/LongTemplate.json").string() + ": object '?': unknown template 'Game/Prefab/" + longName},
        {run + "--scene LongClip",
         (res / "Scenes/LongClip.json").string() + ": field 'clips[0]': no clip file 'Clips/" + longName},
        {"--headless --resources " + dir.str() + "/" + longName,
         "no resources folder at " + dir.str() + "/" + longName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const RunResult r = Quobble(c.args);
        EXPECT_EQ(r.code, 2) << r.out;
        std::vector<std::string> lines;
        std::istringstream out(r.out);
        for (std::string line; std::getline(out, line);)
            if (line.starts_with("quobble: ")) lines.push_back(line.substr(9));
        ASSERT_EQ(lines.size(), 1u) << r.out;
        EXPECT_TRUE(lines[0].starts_with(c.line)) << lines[0];
    }
    EXPECT_FALSE(fs::exists("--headless"));
}

TEST(App, AStoreThatIsNotAStoreIsMovedAsideAndTheGameStarts) {
    TempDir dir;
    fs::create_directories(dir.path() / "data");
    // Plain text under the store's file name, without the header an SQLite database begins with.
    std::ofstream(dir.path() / "data/prefs.sqlite3") << "this is not a database, just some bytes\x01\x02\x03";
    RunResult r = Quobble("--headless --scene Demo --run-for 0.5 --data-dir " + dir.str() + "/data --dump-store");
    // Unlike a bad record or scene, a broken store must not end the run: it costs a warning.
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("Warning"), std::string::npos) << r.out;
    int aside = 0;
    // The final dot in the prefix leaves out the new prefs.sqlite3 itself and its
    // prefs.sqlite3-wal, so what counts is the old file under a longer name.
    for (auto& e : fs::directory_iterator(dir.path() / "data"))
        if (e.path().filename().string().starts_with("prefs.sqlite3.") && e.path().extension() != ".sqlite3-wal")
            ++aside;
    EXPECT_GE(aside, 1);
    EXPECT_NE(r.out.find("{}"), std::string::npos) << r.out;  // the fresh store is empty
}
