#include "ServiceOptions.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "Text.h"

namespace lb {

namespace {

// Reads both codes from the game's configuration record, so the service and the shipped game cannot disagree.
bool ReadCodes(const std::string& file, ServiceOptions& o, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file;
        return false;
    }
    const auto record = nlohmann::json::parse(in, nullptr, false);
    const auto* boards = record.is_object() && record.contains("leaderboards") ? &record["leaderboards"] : nullptr;
    if (!boards || !boards->is_object() || !(*boards)["publicCode"].is_string() ||
        !(*boards)["privateCode"].is_string()) {
        error = file + ": no leaderboards.publicCode and leaderboards.privateCode texts";
        return false;
    }
    if (o.publicCode.empty()) o.publicCode = (*boards)["publicCode"].get<std::string>();
    if (o.privateCode.empty()) o.privateCode = (*boards)["privateCode"].get<std::string>();
    return true;
}

// "*" or scheme://host[:port], as a browser sends it in Origin.
bool ValidOrigin(const std::string& origin) {
    if (origin == "*") return true;
    const std::size_t scheme = origin.find("://");
    if (scheme == std::string::npos || (origin.substr(0, scheme) != "http" && origin.substr(0, scheme) != "https"))
        return false;
    const std::string host = origin.substr(scheme + 3);
    return !host.empty() && host.find_first_of("/?# ") == std::string::npos;
}

bool ValidCode(const std::string& code) {
    return !code.empty() && code.find_first_of("/?#%") == std::string::npos;
}

}  // namespace

const char* ServiceOptions::Usage() {
    return "usage: quobble-leaderboard --public-code CODE --private-code CODE [--codes-from Data.json]\n"
           "                           [--db FILE | --redis HOST:PORT] [--host HOST] [--port PORT] [--page-size N]\n"
           "                           [--web DIR] [--game-url URL] [--allow-origin ORIGIN]...\n";
}

std::optional<ServiceOptions> ServiceOptions::Parse(const std::vector<std::string>& args, std::string& error) {
    ServiceOptions o;
    std::string codesFrom;
    std::string redis;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            o.help = true;
            return o;
        }
        std::string* target = a == "--host"           ? &o.host
                              : a == "--db"           ? &o.db
                              : a == "--redis"        ? &redis
                              : a == "--public-code"  ? &o.publicCode
                              : a == "--private-code" ? &o.privateCode
                              : a == "--codes-from"   ? &codesFrom
                              : a == "--web"          ? &o.webFolder
                              : a == "--game-url"     ? &o.gameUrl
                              : a == "--allow-origin" ? &o.allowedOrigins.emplace_back()
                                                      : nullptr;
        const bool number = a == "--port" || a == "--page-size";
        if (!target && !number) {
            error = "unknown option " + a + " (see --help)";
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            error = a + " needs a value";
            return std::nullopt;
        }
        const std::string& value = args[++i];
        if (target) {
            *target = value;
        } else if (a == "--port") {
            const auto port = text::ParseCount(value, 65535);
            if (!port) {
                error = "--port takes a number from 0 to 65535, not " + value;
                return std::nullopt;
            }
            o.port = static_cast<int>(*port);
        } else {
            const auto size = text::ParseCount(value, 1000);
            if (!size || *size == 0) {
                error = "--page-size takes a number from 1 to 1000, not " + value;
                return std::nullopt;
            }
            o.pageSize = *size;
        }
    }
    if (!codesFrom.empty() && !ReadCodes(codesFrom, o, error)) return std::nullopt;
    for (const std::string& origin : o.allowedOrigins)
        if (!ValidOrigin(origin)) {
            error = "--allow-origin takes * or an origin such as https://example.com, not " + origin;
            return std::nullopt;
        }
    if (std::error_code ec; !o.webFolder.empty() && !std::filesystem::is_directory(o.webFolder, ec)) {
        error = "--web " + o.webFolder + " is not a folder";
        return std::nullopt;
    }
    // Served together, the game is one folder up from the page at /lb/.
    if (o.gameUrl.empty() && !o.webFolder.empty()) o.gameUrl = "../";
    if (!ValidCode(o.publicCode) || !ValidCode(o.privateCode)) {
        error = "--public-code and --private-code (or --codes-from) need codes without / ? # %";
        return std::nullopt;
    }
    if (o.publicCode == o.privateCode) {
        error = "the public and the private code must differ, or reading would grant writing";
        return std::nullopt;
    }
    if (!redis.empty()) {
        const std::size_t colon = redis.rfind(':');
        const auto port = colon == std::string::npos ? std::nullopt : text::ParseCount(redis.substr(colon + 1), 65535);
        if (!port || *port == 0 || colon == 0) {
            error = "--redis takes HOST:PORT, not " + redis;
            return std::nullopt;
        }
        o.redisHost = redis.substr(0, colon);
        o.redisPort = static_cast<int>(*port);
        if (!o.db.empty()) {
            error = "--db and --redis exclude each other";
            return std::nullopt;
        }
    } else if (o.db.empty()) {
        error = "--db FILE or --redis HOST:PORT is needed";
        return std::nullopt;
    }
    return o;
}

}  // namespace lb
