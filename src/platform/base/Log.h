#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

// The engine log: every line goes to stderr (unless quiet) and to the log file when one is set. The most recent
// lines are also kept in memory so tests can read what was logged.
class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);  // written as "Warning: <message>"
    static void Error(std::string_view message);    // written as "Error: <message>"

    // Starts a fresh log file (truncating an old one); an empty path closes it. Returns false, with an error on
    // stderr and in the log, when the file cannot be opened.
    static bool SetFile(const std::filesystem::path& path);
    static void SetQuiet(bool quiet);

    // The most recent lines (at most kKeptLines) as written, prefixes included.
    static std::vector<std::string> Lines();
    static void Clear();

    static constexpr std::size_t kKeptLines = 1000;
    static constexpr std::size_t kLineRoom = 160;

private:
    static void Write(std::string_view prefix, std::string_view message);
};

}  // namespace qb
