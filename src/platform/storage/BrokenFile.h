#pragma once

#include <filesystem>
#include <initializer_list>
#include <system_error>

namespace qb {

// A file of the data folder that cannot be read is kept for whoever wants to look at it, never deleted: it is
// renamed to <name>.broken-<yyyyMMdd-HHmmss> (with -2, -3, ... when that name is taken) so a fresh one can start.
class BrokenFile {
public:
    // Renames the file and those of its companions (the same name plus each suffix, e.g. "-wal") that exist.
    // Returns the new name, or empty with `error` set when the file cannot be renamed.
    static std::filesystem::path MoveAside(const std::filesystem::path& file, std::error_code& error,
                                           std::initializer_list<const char*> companions = {});
};

}  // namespace qb
