#include "WebFolder.h"

#include <system_error>

#include "Text.h"

namespace lb {

WebFolder::WebFolder(const std::filesystem::path& root) {
    std::error_code ec;
    auto canonical = std::filesystem::canonical(root, ec);
    if (!ec && std::filesystem::is_directory(canonical, ec) && !ec) root_ = std::move(canonical);
}

std::optional<WebFolder::File> WebFolder::Find(std::string_view path) const {
    if (root_.empty() || !path.starts_with('/')) return std::nullopt;
    const auto decoded = text::PercentDecode(path);
    if (!decoded || decoded->find('\0') != std::string::npos || decoded->find('\\') != std::string::npos)
        return std::nullopt;
    std::string relative = decoded->substr(1);
    if (relative.empty() || relative.back() == '/') relative += "index.html";
    std::filesystem::path file = root_;
    for (std::string_view rest = relative; !rest.empty();) {
        const std::size_t slash = std::min(rest.find('/'), rest.size());
        const std::string_view part = rest.substr(0, slash);
        rest.remove_prefix(std::min(slash + 1, rest.size()));
        // Empty parts ("//") and dot names (".", "..", ".git") are never the build's files.
        if (part.empty() || part.front() == '.' || part.size() > 255) return std::nullopt;
        file /= std::string(part);
    }
    std::error_code ec;
    const auto resolved = std::filesystem::canonical(file, ec);
    if (ec || !std::filesystem::is_regular_file(resolved, ec) || ec) return std::nullopt;
    const std::string inside = resolved.string(), top = root_.string() + "/";
    if (!inside.starts_with(top)) return std::nullopt;  // a link that leads out of the folder
    return File{resolved, ContentType(resolved)};
}

std::string WebFolder::ContentType(const std::filesystem::path& file) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".txt", "text/plain; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".ttf", "font/ttf"},
        {".woff2", "font/woff2"},
        {".ogg", "audio/ogg"},
        {".opus", "audio/ogg"},
        {".mp3", "audio/mpeg"},
        {".m4a", "audio/mp4"},
        {".wav", "audio/wav"},
    };
    const std::string extension = file.extension().string();
    for (const auto& [suffix, type] : kTypes)
        if (extension == suffix) return type;
    return "application/octet-stream";
}

}  // namespace lb
