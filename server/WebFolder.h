#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lb {

// A folder of static files served beside the board (the browser build of the game), read-only. Only regular
// files inside the folder are found: no "..", no hidden names, no link that leads outside.
class WebFolder {
public:
    struct File {
        std::filesystem::path path;
        std::string contentType;
        bool gzip = false;  // path is the file's gzip copy, to be sent with Content-Encoding: gzip
    };

    // `root` must be a folder; see usable().
    explicit WebFolder(const std::filesystem::path& root);
    bool usable() const { return !root_.empty(); }

    // The file for a request path ("/", "/quobble.wasm", still escaped); "/" and "/dir/" mean their index.html. With
    // `gzip` (the client takes it) the build's gzip copy beside the file (FILE.gz) is found instead where there is one.
    std::optional<File> Find(std::string_view path, bool gzip = false) const;

    static std::string ContentType(const std::filesystem::path& file);
    // Whether an Accept-Encoding field takes gzip (named, or "*", and not with q=0).
    static bool TakesGzip(std::string_view acceptEncoding);

private:
    std::filesystem::path root_;  // canonical
};

}  // namespace lb
