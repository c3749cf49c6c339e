#include "WebFolder.h"

#include <system_error>

#include "Text.h"

namespace lb {

WebFolder::WebFolder(const std::filesystem::path& root) {
    std::error_code ec;
    auto canonical = std::filesystem::canonical(root, ec);
    if (!ec && std::filesystem::is_directory(canonical, ec) && !ec) root_ = std::move(canonical);
}

std::optional<WebFolder::File> WebFolder::Find(std::string_view path, bool gzip) const {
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
    const auto inside = [this](const std::filesystem::path& f) -> std::optional<std::filesystem::path> {
        std::error_code ec;
        const auto resolved = std::filesystem::canonical(f, ec);
        if (ec || !std::filesystem::is_regular_file(resolved, ec) || ec) return std::nullopt;
        if (!resolved.string().starts_with(root_.string() + "/")) return std::nullopt;  // a link that leads out
        return resolved;
    };
    const auto plain = inside(file);
    if (!plain) return std::nullopt;
    if (gzip && plain->extension() != ".gz") {
        if (const auto packed = inside(plain->string() + ".gz")) return File{*packed, ContentType(*plain), true};
    }
    return File{*plain, ContentType(*plain)};
}

bool WebFolder::TakesGzip(std::string_view field) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::string_view rest = field; !rest.empty();) {
        const std::size_t comma = std::min(rest.find(','), rest.size());
        std::string item;
        for (char c : rest.substr(0, comma))
            if (c != ' ' && c != '\t') item += lower(c);
        rest.remove_prefix(std::min(comma + 1, rest.size()));
        const std::size_t semi = std::min(item.find(';'), item.size());
        const std::string coding = item.substr(0, semi), params = item.substr(semi);
        if (coding != "gzip" && coding != "*") continue;
        // q=0, q=0.0, q=0.00...: refused.
        const std::size_t q = params.find(";q=");
        if (q != std::string::npos &&
            params.find_first_not_of("0.", q + 3) >= std::min(params.find(';', q + 1), params.size()))
            continue;
        return true;
    }
    return false;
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
