#include "base/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace qb {

namespace {

struct LogState {
    // A ring of kept lines whose strings are reused, so logging in a running game does not allocate.
    std::vector<std::string> ring;
    std::size_t first = 0, count = 0;
    std::ofstream file;
    std::filesystem::path filePath;
    bool quiet = false;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

void Log::Info(std::string_view message) {
    Write({}, message);
}

void Log::Warning(std::string_view message) {
    Write("Warning: ", message);
}

void Log::Error(std::string_view message) {
    Write("Error: ", message);
}

bool Log::SetFile(const std::filesystem::path& path) {
    LogState& state = State();
    if (state.file.is_open()) state.file.close();
    if (path.empty()) return true;
    state.file.clear();
    state.file.open(path, std::ios::out | std::ios::trunc);
    state.filePath = path;
    if (!state.file) {
        const int err = errno;
        Error("Cannot open log file " + path.string() + ": " + std::strerror(err));
        return false;
    }
    return true;
}

void Log::SetQuiet(bool quiet) {
    State().quiet = quiet;
}

std::vector<std::string> Log::Lines() {
    const LogState& state = State();
    std::vector<std::string> lines;
    lines.reserve(state.count);
    for (std::size_t i = 0; i < state.count; ++i)
        lines.push_back(state.ring[(state.first + i) % kKeptLines]);
    return lines;
}

void Log::Clear() {
    State().first = State().count = 0;
}

void Log::Write(std::string_view prefix, std::string_view message) {
    LogState& state = State();
    if (!state.quiet) {
        // An empty view may carry a null pointer, which fwrite must not see.
        if (!prefix.empty()) std::fwrite(prefix.data(), 1, prefix.size(), stderr);
        if (!message.empty()) std::fwrite(message.data(), 1, message.size(), stderr);
        std::fputc('\n', stderr);
    }
    // Flushed per line so a crash leaves the whole log on disk.
    if (state.file.is_open()) {
        state.file << prefix << message << std::endl;
        if (!state.file) {
            // A full disk, most likely: said once, and the log goes on without the file.
            const int err = errno;
            state.file.close();
            Write("Warning: ", "cannot write the log file " + state.filePath.string() + ": " + std::strerror(err) +
                                   "; the log goes on on stderr only");
        }
    }
    if (state.ring.size() < kKeptLines) {
        // Every slot with room for a long line from the start, so a running game logs without allocating.
        state.ring.resize(kKeptLines);
        for (std::string& line : state.ring)
            line.reserve(kLineRoom);
    }
    std::size_t slot = (state.first + state.count) % kKeptLines;
    if (state.count == kKeptLines)
        state.first = (state.first + 1) % kKeptLines;
    else
        ++state.count;
    state.ring[slot].assign(prefix);
    state.ring[slot].append(message);
}

}  // namespace qb
