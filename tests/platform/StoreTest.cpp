#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "SceneHarness.h"
#include "base/Log.h"
#include "device/Notifications.h"
#include "engine/Engine.h"
#include "scene/Component.h"
#include "scene/Scene.h"
#include "storage/Store.h"
#include "time/Time.h"

namespace qb {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact for comparisons. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// Creates the file or replaces its whole content. The stream closes on return, so the bytes can be
// read back straight away.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// What another connection (another process) finds committed in the store file: the key's value as text, or "none".
std::string Committed(const fs::path& file, const char* key) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* get = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &get, nullptr);
    sqlite3_bind_text(get, 1, key, -1, SQLITE_STATIC);
    std::string value = "none";
    if (get && sqlite3_step(get) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(get, 0));
    sqlite3_finalize(get);
    sqlite3_close(db);
    return value;
}

// Runs `body` in a forked child that opens the store in `dir` itself; returns the child's wait status.
int RunInChild(const fs::path& dir, const std::function<void()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        Log::SetQuiet(true);
        // Exit code 10 tells a failed open from a clean run, which ends with 0. `_exit` also keeps
        // the child from running the exit handlers and flushing the buffered output it copied from
        // the parent.
        if (!Store::Open(dir)) _exit(10);
        body();
        Store::Close();
        _exit(0);
    }
    int status = 0;
    // Blocks until the child is gone, so the parent opens the file only after the child has
    // finished with it. The status is raw and needs the WIFEXITED and WIFSIGNALED macros.
    waitpid(pid, &status, 0);
    return status;
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Log::Clear();
        Store::OpenInMemory();
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/qb-store-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // The store is switched to memory before the folder that may hold its file is deleted.
        Store::OpenInMemory();
        fs::remove_all(dir_);
    }

    fs::path File() const { return dir_ / Store::kFileName; }

    fs::path dir_;
};

TEST_F(StoreTest, MissingKeysReadAsZeroOrEmpty) {
    EXPECT_EQ(Store::GetInt("Highscore"), 0);
    EXPECT_EQ(Store::GetFloat("MusicVolume"), 0.0f);
    EXPECT_EQ(Store::GetString("Username"), "");
}

// Counts the lines logged since the last Log::Clear. The closing quote after the key keeps "Key1"
// from also matching a warning about "Key10".
int WarningsAbout(const std::string& key) {
    int n = 0;
    for (const std::string& line : Log::Lines())
        if (line.starts_with("Warning: The stored \"" + key + "\" ")) ++n;
    return n;
}

// A read as another type than the row holds converts a clean value; what has none reads as missing, said once.
TEST_F(StoreTest, ReadsAnotherTypeAsACleanConversionOrWarnsOnce) {
    struct Case {
        const char* name;
        std::function<void(const char*)> set;
        int asInt;
        float asFloat;
        std::string asString;
        bool warns;
    };
    // "4.5" has no whole value, so GetInt gives 0 and not 4, while GetFloat still gives 4.5. "Ann"
    // fails as int and as float, in two rounds: four failed reads, yet one warning is expected.
    // The leading space in " 12" is enough to make it no number.
    const Case cases[] = {
        {"int", [](const char* k) { Store::SetInt(k, -7); }, -7, -7.0f, "-7", false},
        {"whole float", [](const char* k) { Store::SetFloat(k, 42.0f); }, 42, 42.0f, "42", false},
        {"float", [](const char* k) { Store::SetFloat(k, 0.1f); }, 0, 0.1f, "0.1", true},
        {"number text", [](const char* k) { Store::SetString(k, "12"); }, 12, 12.0f, "12", false},
        {"fraction text", [](const char* k) { Store::SetString(k, "4.5"); }, 0, 4.5f, "4.5", true},
        {"word", [](const char* k) { Store::SetString(k, "Ann"); }, 0, 0.0f, "Ann", true},
        {"padded number", [](const char* k) { Store::SetString(k, " 12"); }, 0, 0.0f, " 12", true},
        {"empty text", [](const char* k) { Store::SetString(k, ""); }, 0, 0.0f, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name doubles as the key, so each case has its own row and its own warning
        // count.
        c.set(c.name);
        for (int read = 0; read < 2; ++read) {
            EXPECT_EQ(Store::GetInt(c.name), c.asInt);
            EXPECT_EQ(Store::GetFloat(c.name), c.asFloat);
            EXPECT_EQ(Store::GetString(c.name), c.asString);
        }
        EXPECT_EQ(WarningsAbout(c.name), c.warns ? 1 : 0);
    }
}

TEST_F(StoreTest, OverwritingReplacesValueAndType) {
    Store::SetInt("k", 5);
    Store::SetInt("k", 6);
    EXPECT_EQ(Store::GetInt("k"), 6);
    Store::SetString("k", "six");
    // "six" has no integer value, so 0 here shows that the earlier 6 was not left behind.
    EXPECT_EQ(Store::GetInt("k"), 0);
    EXPECT_EQ(Store::GetString("k"), "six");
    Store::SetFloat("k", 6.5f);
    // 6.5 is exact in binary, so the float and the dumped double compare equal.
    EXPECT_EQ(Store::Dump()["k"], 6.5);
    EXPECT_EQ(Store::GetFloat("k"), 6.5f);
}

TEST_F(StoreTest, TextsOfEverySizeReadBackWhole) {
    // Growing and shrinking values on a file: SQLite's memory comes from the store's own pools, whose blocks are
    // reused, grown and given up across their size classes and beyond the largest.
    ASSERT_TRUE(Store::Open(dir_));
    // The lengths jump up and down on purpose, so that "Long" is rewritten both larger and
    // smaller. The last length is 1, which decides what "Long" holds after the reopen.
    for (std::size_t length : {0u, 15u, 16u, 100u, 4000u, 5000u, 70000u, 300000u, 40u, 65536u, 1u}) {
        SCOPED_TRACE(length);
        std::string text(length, 'x');
        // Each letter depends on its position and on the length, so leftovers from a text of
        // another length would show. For length 1 the only letter is 'a' + (0 * 7 + 1) % 26, the
        // "b" expected at the end.
        for (std::size_t i = 0; i < length; ++i)
            text[i] = static_cast<char>('a' + (i * 7 + length) % 26);
        Store::SetString("Long", text);
        Store::SetString("Key" + std::to_string(length), text);
        EXPECT_EQ(Store::GetString("Long"), text);
    }
    Store::Close();
    ASSERT_TRUE(Store::Open(dir_));
    EXPECT_EQ(Store::GetString("Key70000").size(), 70000u);
    EXPECT_EQ(Store::GetString("Long"), "b");
}

// Rows another tool wrote: 64-bit integers, numbers as text or float. Reads never wrap and never change a row.
TEST_F(StoreTest, RowsWrittenByAnotherToolReadWithoutWrappingAndStayUntilSet) {
    // Opening once creates the file with its prefs table for the raw inserts below; closing leaves
    // the file to the other connection.
    ASSERT_TRUE(Store::Open(dir_));
    Store::Close();
    struct Case {
        const char* key;
        const char* type;
        const char* value;  // as SQL
        int asInt;
        bool warns;
        const char* dumped;
    };
    // 3000000000 is above INT_MAX (2147483647), so the read stops at that limit; wrapping would
    // give -1294967296. Digits in a text row are limited the same way. The blob in an int row has
    // no number and reads as 0.
    const Case cases[] = {
        {"Wallet", "int", "3000000000", INT_MAX, true, "3000000000"},
        {"Deaths", "int", "-3000000000", INT_MIN, true, "-3000000000"},
        {"Gems", "text", "'42'", 42, false, "\"42\""},
        {"Highscore", "float", "42.0", 42, false, "42.0"},
        {"Coins", "text", "'9999999999'", INT_MAX, true, "\"9999999999\""},
        {"PlayerID", "text", "'lots'", 0, true, "\"lots\""},
        {"Vibration", "int", "x'01'", 0, true, "0"},
    };
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    for (const Case& c : cases) {
        // The value goes in without added quotes, so each case picks its own SQL type: a number, a
        // quoted text or a blob.
        const std::string sql =
            std::string("INSERT INTO prefs VALUES ('") + c.key + "', '" + c.type + "', " + c.value + ")";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    sqlite3_close(db);

    ASSERT_TRUE(Store::Open(dir_));
    const std::string before = Store::Dump().dump();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Store::GetInt(c.key), c.asInt);
        // The second read must give the same answer without adding a second warning.
        EXPECT_EQ(Store::GetInt(c.key), c.asInt);
        EXPECT_EQ(WarningsAbout(c.key), c.warns ? 1 : 0);
        // The dump shows the stored value and not the limited one: "Wallet" stays 3000000000
        // although GetInt returned INT_MAX.
        EXPECT_EQ(Store::Dump()[c.key].dump(), c.dumped);
    }
    EXPECT_EQ(Store::Dump().dump(), before) << "reading changes no row";
    Store::SetInt("PlayerID", 5);
    EXPECT_EQ(Store::GetInt("PlayerID"), 5);
}

TEST_F(StoreTest, KeysAreExactAndCaseSensitive) {
    Store::SetInt("PlayerVehicle12Purchased", 1);
    Store::SetInt("Racing Soul!Reward", 1);
    EXPECT_EQ(Store::GetInt("PlayerVehicle12Purchased"), 1);
    // These reads try another case, a shorter number and a bare prefix of an existing key; none
    // may find a row.
    EXPECT_EQ(Store::GetInt("playervehicle12purchased"), 0);
    EXPECT_EQ(Store::GetInt("PlayerVehicle1Purchased"), 0);
    EXPECT_EQ(Store::GetInt("Racing Soul!"), 0);
    EXPECT_EQ(Store::GetInt("Racing Soul!Reward"), 1);
}

TEST_F(StoreTest, DeleteAllForgetsEveryKey) {
    ASSERT_TRUE(Store::Open(dir_));
    Store::SetInt("NewSettings", 1);
    Store::SetFloat("MusicVolume", 1.0f);
    Store::SetString("Username", "Ann");
    Store::DeleteAll();
    // Opening the folder again reads the file afresh, so the deletion must have reached the disk
    // and not just the running store.
    ASSERT_TRUE(Store::Open(dir_));
    EXPECT_EQ(Store::GetInt("NewSettings"), 0);
    EXPECT_EQ(Store::GetFloat("MusicVolume"), 0.0f);
    EXPECT_EQ(Store::GetString("Username"), "");
    EXPECT_TRUE(Store::Dump().empty());
}

TEST_F(StoreTest, DumpsTypedValuesByKey) {
    Store::SetInt("Wallet", 120);
    Store::SetFloat("SoundVolume", 0.1f);
    Store::SetString("Username", "Ann \"A\"");
    // Keys come out sorted, not in the order they were set. 0.1f widened to a double would print
    // as 0.10000000149011612, so the dump has to give the short form.
    EXPECT_EQ(Store::Dump().dump(), R"({"SoundVolume":0.1,"Username":"Ann \"A\"","Wallet":120})");
}

// The browser writes the file back to its storage from the listener, so each call must find the change in the file,
// and a transaction's sets are one change.
TEST_F(StoreTest, TheChangeListenerHearsEveryCommitOnceAndNoRead) {
    ASSERT_TRUE(Store::Open(dir_));
    std::vector<std::string> seen;
    Store::SetChangeListener([&] { seen.push_back(Committed(File(), "Wallet") + "/" + Committed(File(), "Gems")); });
    Store::SetInt("Wallet", 5);
    EXPECT_EQ(Store::GetInt("Wallet"), 5);
    Store::SetFloat("MusicVolume", 0.5f);
    {
        Store::Transaction purchase;
        Store::SetInt("Wallet", 2);
        Store::SetInt("Gems", 7);
        Store::SetInt("Wallet", 1);
        EXPECT_EQ(seen.size(), 2u);
    }
    Store::DeleteAll();
    Store::SetChangeListener(nullptr);
    Store::SetInt("Wallet", 6);
    EXPECT_EQ(seen, (std::vector<std::string>{"5/none", "5/none", "1/7", "none/none"}));
}

// Another process sees none of a transaction's sets until the outermost one ends, then all of them; this process
// reads them at once. Closing the store commits what an open one holds.
TEST_F(StoreTest, ATransactionsSetsAreCommittedTogetherWhenTheOutermostEnds) {
    ASSERT_TRUE(Store::Open(dir_));
    Store::SetInt("Wallet", 1000);
    int commits = 0;
    Store::Observe({nullptr, [&] { ++commits; }});
    {
        Store::Transaction action;
        Store::SetInt("PlayerVehicle1Purchased", 1);
        {
            Store::Transaction inner;
            Store::SetInt("SelectedVehicle", 1);
        }
        Store::SetInt("Wallet", 900);
        EXPECT_EQ(Store::GetInt("Wallet"), 900);
        EXPECT_EQ(Store::Dump().size(), 3u);
        EXPECT_EQ(Committed(File(), "Wallet"), "1000");
        EXPECT_EQ(Committed(File(), "PlayerVehicle1Purchased"), "none");
        EXPECT_EQ(Committed(File(), "SelectedVehicle"), "none");
        EXPECT_EQ(commits, 0);
    }
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(Committed(File(), "Wallet"), "900");
    EXPECT_EQ(Committed(File(), "PlayerVehicle1Purchased"), "1");
    EXPECT_EQ(Committed(File(), "SelectedVehicle"), "1");

    {
        Store::Transaction nothing;  // no set, no commit
    }
    EXPECT_EQ(commits, 1);
    Store::Transaction open;
    Store::DeleteAll();
    Store::SetString("Username", "Ann");
    EXPECT_EQ(Committed(File(), "Wallet"), "900");
    Store::Close();
    EXPECT_EQ(commits, 2);
    EXPECT_EQ(Committed(File(), "Wallet"), "none");
    EXPECT_EQ(Committed(File(), "Username"), "Ann");
    Store::Observe({});
}

// Every write of an engine frame (input, service polls, fixed steps) is committed once, before the frame is drawn;
// a frame without writes commits nothing.
bool frameWrites = true;
struct PollingNotifications : NotificationService {
    void RegisterChannel(const NotificationChannel&) override {}
    void Send(const Notification&) override {}
    void CancelAll() override {}
    std::vector<Notification> Pending() const override { return {}; }
    void Update(double) override {
        if (frameWrites) Store::SetInt("Poll", Store::GetInt("Tap"));
    }
};
class FixedStepWriter : public Component {
    QB_COMPONENT(FixedStepWriter)
public:
    void FixedUpdate() override {
        if (frameWrites) Store::SetInt("Step", Store::GetInt("Step") + 1);
    }
};
QB_REGISTER(FixedStepWriter);

TEST_F(StoreTest, AnEngineFrameCommitsItsWritesOnceBeforeItIsDrawn) {
    ASSERT_TRUE(Store::Open(dir_));
    int commits = 0;
    int frame = 0;
    std::vector<std::string> drawn;
    {
        test::SceneHarness h;
        Engine& engine = h.engine();
        Platform platform;
        platform.notifications = std::make_unique<PollingNotifications>();
        engine.Install(std::move(platform));
        h.Add("Writer")->Add<FixedStepWriter>();
        frameWrites = false;
        engine.Step(0.02);  // the writer starts
        frameWrites = true;
        Store::Observe({nullptr, [&] { ++commits; }});
        engine.SetDrawEveryFrame(true);
        engine.feedInput = [&] {
            ++frame;
            if (frameWrites) Store::SetInt("Tap", frame);
        };
        engine.pictureDrawn = [&](Video&) {
            // Drawn as committed: another process finds what this frame stored.
            for (const char* key : {"Tap", "Poll", "Step"})
                EXPECT_EQ(Committed(File(), key), std::to_string(Store::GetInt(key))) << key;
            drawn.push_back(Committed(File(), "Tap") + "/" + Committed(File(), "Poll"));
        };
        Time::fixedDeltaTime = 0.02f;
        for (int i = 0; i < 3; ++i)
            engine.Frame(0.05);  // two or three fixed steps each
        EXPECT_EQ(commits, 3);
        frameWrites = false;
        engine.Frame(0.05);
        EXPECT_EQ(commits, 3);
        frameWrites = true;
        engine.Step(0.05);  // the frame tests drive: its fixed steps, no input
        EXPECT_EQ(commits, 4);
        EXPECT_EQ(Committed(File(), "Step"), std::to_string(Store::GetInt("Step")));
        EXPECT_GE(Store::GetInt("Step"), 8);
    }
    EXPECT_EQ(drawn, (std::vector<std::string>{"1/1", "2/2", "3/3", "3/3"}));
    Store::Observe({});
}

TEST_F(StoreTest, ValuesSetInAnotherProcessAreRead) {
    EXPECT_TRUE(Store::FilePath().empty());
    const int status = RunInChild(dir_, [] {
        Store::SetInt("Wallet", INT_MIN);
        Store::SetFloat("GiftTimer", 0.1f);
        Store::SetString("Username", "Zoë | 李");
    });
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    ASSERT_TRUE(Store::Open(dir_));
    EXPECT_EQ(Store::FilePath(), File());
    EXPECT_EQ(Store::GetInt("Wallet"), INT_MIN);
    EXPECT_EQ(Store::GetFloat("GiftTimer"), 0.1f);
    EXPECT_EQ(Store::GetString("Username"), "Zoë | 李");
}

TEST_F(StoreTest, NothingSetIsLostWhenTheProcessIsKilledRightAfter) {
    constexpr int kKeys = 200;
    const int status = RunInChild(dir_, [] {
        for (int i = 0; i < kKeys; ++i)
            Store::SetInt("Key" + std::to_string(i), i * 3);
        Store::SetString("Last", "written");
        // SIGKILL cannot be caught, so the Close in RunInChild never runs and only what was
        // already written to the file can survive.
        std::raise(SIGKILL);
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    ASSERT_TRUE(Store::Open(dir_));
    for (int i = 0; i < kKeys; ++i)
        ASSERT_EQ(Store::GetInt("Key" + std::to_string(i)), i * 3) << i;
    EXPECT_EQ(Store::GetString("Last"), "written");
}

// A kill inside a transaction loses all of its sets and nothing committed before.
TEST_F(StoreTest, AProcessKilledInsideATransactionKeepsNoneOfIt) {
    const int status = RunInChild(dir_, [] {
        Store::SetInt("Wallet", 1000);
        Store::SetInt("Gems", 5);
        Store::Transaction purchase;
        Store::SetInt("PlayerVehicle1Purchased", 1);
        Store::SetInt("Wallet", 900);
        std::raise(SIGKILL);
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    ASSERT_TRUE(Store::Open(dir_));
    EXPECT_EQ(Store::Dump().dump(), R"({"Gems":5,"Wallet":1000})");
}

TEST_F(StoreTest, AFileThatIsNotAStoreIsMovedAsideForAFreshOne) {
    // A real store with values, to be cut short below.
    ASSERT_TRUE(Store::Open(dir_));
    for (int i = 0; i < 100; ++i)
        Store::SetString("Key" + std::to_string(i), std::string(100, 'x'));
    Store::Close();
    const std::string complete = ReadFile(File());
    // One case below keeps the first 8192 bytes, which cuts something off only if the file is
    // longer. The values alone come to 100 * 100 = 10000 bytes.
    ASSERT_GT(complete.size(), 8192u);

    struct Case {
        const char* name;
        std::function<void()> make;
    };
    // The 8192-byte cut keeps SQLite's header but loses later content; the 60-byte cut ends inside
    // the 100-byte header. The last two are valid databases whose tables are not the store's.
    const Case cases[] = {
        {"garbage", [&] { WriteFile(File(), std::string(3000, '\x5a')); }},
        {"truncated store", [&] { WriteFile(File(), complete.substr(0, 8192)); }},
        {"truncated header", [&] { WriteFile(File(), complete.substr(0, 60)); }},
        {"other tables",
         [&] {
             sqlite3* db = nullptr;
             sqlite3_open(File().c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE scores(name TEXT, points INTEGER)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"prefs of another shape",
         [&] {
             sqlite3* db = nullptr;
             sqlite3_open(File().c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE prefs(key TEXT, value TEXT)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also removes the file moved aside by the previous case, so that exactly one can be
        // expected below.
        for (const auto& entry : fs::directory_iterator(dir_))
            fs::remove(entry.path());
        c.make();
        // Taken before the store sees the file, to show later that moving it aside changed no
        // byte.
        const std::string bytes = ReadFile(File());
        Log::Clear();

        ASSERT_TRUE(Store::Open(dir_));
        EXPECT_TRUE(Store::Dump().empty());
        Store::SetInt("Highscore", 9);
        Store::Close();

        ASSERT_EQ(Log::Lines().size(), 1u);
        const std::string warning = Log::Lines()[0];
        EXPECT_TRUE(warning.starts_with("Warning: The store " + File().string() + " is unreadable")) << warning;
        std::vector<fs::path> moved;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            if (entry.path().filename().string().starts_with("prefs.sqlite3.broken-")) moved.push_back(entry.path());
        }
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_NE(warning.find("moved it to " + moved[0].string()), std::string::npos) << warning;
        EXPECT_EQ(ReadFile(moved[0]), bytes);
        // The replacement must itself open as a good store and still hold the value set above.
        ASSERT_TRUE(Store::Open(dir_));
        EXPECT_EQ(Store::GetInt("Highscore"), 9);
        Store::Close();
    }
}

TEST_F(StoreTest, CreatesMissingFoldersAndKeepsGoodFilesInPlace) {
    const fs::path nested = dir_ / "a" / "b";
    ASSERT_TRUE(Store::Open(nested));
    Store::SetInt("Gems", 3);
    // A second open of the same folder must find the value and log nothing, so the good file was
    // not moved aside.
    ASSERT_TRUE(Store::Open(nested));
    EXPECT_EQ(Store::GetInt("Gems"), 3);
    EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(StoreTest, FallsBackToMemoryWhenTheFolderCannotBeMade) {
    WriteFile(dir_ / "plain-file", "x");
    // A regular file stands where the folder should be. Open returns false, yet the store stays
    // usable in memory: it has no file path, and sets and reads still work.
    EXPECT_FALSE(Store::Open(dir_ / "plain-file"));
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_TRUE(Log::Lines()[0].starts_with("Error: Cannot create the data folder")) << Log::Lines()[0];
    EXPECT_TRUE(Store::FilePath().empty());
    Store::SetInt("Wallet", 4);
    EXPECT_EQ(Store::GetInt("Wallet"), 4);
    EXPECT_EQ(ReadFile(dir_ / "plain-file"), "x");
}

}  // namespace
}  // namespace qb
