/*
 * Sends each message to stderr, to an optional file and to a bounded list in memory. Info, Warning
 * and Error differ only in their prefix and meet in Write, and one static state holds the file,
 * the lines and the quiet flag.
 */
#include "Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace qb {

namespace {

struct LogState {
    std::vector<std::string> lines;
    std::ofstream file;
    bool quiet = false;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

void Log::Info(std::string_view message) {
    Write(std::string(message));
}

void Log::Warning(std::string_view message) {
    Write("Warning: " + std::string(message));
}

void Log::Error(std::string_view message) {
    Write("Error: " + std::string(message));
}

// Replaces the current log file and empties the new one. An empty path just stops file logging and
// counts as success.
bool Log::SetFile(const std::filesystem::path& path) {
    LogState& state = State();
    if (state.file.is_open()) state.file.close();
    if (path.empty()) return true;
    state.file.clear();
    state.file.open(path, std::ios::out | std::ios::trunc);
    if (!state.file) {
        // Saved first, because building the message can change errno.
        const int err = errno;
        Error("Cannot open log file " + path.string() + ": " + std::strerror(err));
        return false;
    }
    return true;
}

// Quiet silences stderr only; the file and the kept lines still receive messages.
void Log::SetQuiet(bool quiet) {
    State().quiet = quiet;
}

const std::vector<std::string>& Log::Lines() {
    return State().lines;
}

void Log::Clear() {
    State().lines.clear();
}

void Log::Write(std::string line) {
    LogState& state = State();
    if (!state.quiet) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    // Flushed per line so a crash leaves the whole log on disk.
    if (state.file.is_open()) state.file << line << std::endl;
    // The oldest line makes room once kKeptLines are held.
    if (state.lines.size() >= kKeptLines) state.lines.erase(state.lines.begin());
    state.lines.push_back(std::move(line));
}

}  // namespace qb
