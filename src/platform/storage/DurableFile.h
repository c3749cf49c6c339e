#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace qb {

// Writes of the files the game keeps beside its store that either happen whole or leave the file as it was: a full
// disk or any other failure costs the new text, never the old one, and says so in one line.
class DurableFile {
public:
    // Makes the new file's contents at `temporary`; false with `error` set when it cannot.
    using Writer = std::function<bool(const std::filesystem::path& temporary, std::string& error)>;

    // Replaces `file` with `bytes`: written to "<file>.tmp", flushed to the disk, then renamed over the file. False
    // with `error` ("cannot write FILE: REASON", with "; it keeps what it held" when there is one) when a step
    // fails; the temporary file is then removed.
    static bool Replace(const std::filesystem::path& file, std::string_view bytes, std::string& error);
    // The same with `write` making the temporary file (an image library that writes to a path).
    static bool Replace(const std::filesystem::path& file, const Writer& write, std::string& error);
    // Adds `bytes` at the end of `file` (made when missing); a write that fails part-way is cut off again, so the
    // file ends as it did.
    static bool Append(const std::filesystem::path& file, std::string_view bytes, std::string& error);
};

}  // namespace qb
