#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace qb {

// The player's persistent key-value store: typed int, float and text values under case-sensitive keys, kept in the
// SQLite file prefs.sqlite3 in the data folder. A missing key reads as 0, 0.0f or "". Reads in this process see the
// latest sets, committed or not; another process sees what is committed.
//
// A set outside a Transaction is committed before it returns, so a crash right after it loses nothing. The sets made
// while a Transaction is alive are committed together when the outermost one ends: a crash before that loses all of
// them and one after keeps all of them, never a part. The engine holds one over each frame, so a frame commits at
// most once, before it is drawn.
//
// A row another tool left in another type is read as a clean conversion of its value (the text "42" or the float
// 42.0 as the int 42, an int as a float or a text); one that has none reads as missing, with a warning once per
// key, and stays as it is until the key is set. An integer beyond int's range (the column keeps 64 bits) reads
// clamped to INT_MIN or INT_MAX, never wrapped.
//
// Until Open is called (and after Close) the values live in an in-memory store, which is what unit tests use.
class Store {
public:
    static constexpr const char* kFileName = "prefs.sqlite3";

    // Opens or creates dataDir/prefs.sqlite3, creating the folder. A file that is not a store is moved aside as
    // prefs.sqlite3.broken-<yyyyMMdd-HHmmss> with a warning and a fresh store is made. Returns false, with an error
    // logged, when no file store can be used at all; the in-memory store is then in use.
    static bool Open(const std::filesystem::path& dataDir);
    // Replaces the current store with an empty in-memory one.
    static void OpenInMemory();
    // Commits what an open Transaction holds so far, then closes the file.
    static void Close();
    // The file in use, empty while in memory.
    static const std::filesystem::path& FilePath();

    static void SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key);
    static void DeleteAll();

    // Called once for every commit of a change (a set or DeleteAll, or a Transaction's sets together); the browser's
    // backend writes the file back to its persistent storage from here. nullptr removes it.
    static void SetChangeListener(std::function<void()> listener);

    // Every entry as one JSON object, key -> value (a number for int and float, a string for text), keys sorted.
    static nlohmann::json Dump();

    // Groups the sets made during its life into one commit. Transactions nest: only the outermost one commits, when
    // it ends (End, or its destructor, also while an exception passes).
    class Transaction {
    public:
        Transaction();
        ~Transaction() { End(); }
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

        // Ends it now; the destructor then does nothing.
        void End();

    private:
        bool open_ = true;
    };

    // Test and benchmark hooks: `set` hears every set just before it runs, with the value as Dump gives it;
    // `committed` hears every commit of the sets since the last one (a set outside a Transaction is one alone).
    struct Observer {
        std::function<void(std::string_view key, const nlohmann::json& value)> set;
        std::function<void()> committed;
    };
    static void Observe(Observer observer);

    // What a run's record needs of the store: the first reading of each key tells what the run found there, and a
    // replay puts those rows back. `read` hears every read with the row's value as SQLite holds it (an integer, a
    // float, a text, or null for a row without a usable value); a missing key is not reported. `changed` hears every
    // set's key, and `cleared` DeleteAll.
    struct Watcher {
        std::function<void(std::string_view key, const nlohmann::json& row)> read;
        std::function<void(std::string_view key)> changed;
        std::function<void()> cleared;
    };
    static void Watch(Watcher watcher);
    // Writes a row as `read` reported it, so it reads back the same (a replay's store).
    static void PutRow(std::string_view key, const nlohmann::json& row);
};

}  // namespace qb
