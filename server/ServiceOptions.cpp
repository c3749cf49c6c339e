#include "ServiceOptions.h"

#include <unistd.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "OptionReader.h"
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
    // With exceptions turned off, broken JSON yields a discarded value that is not an object and
    // so ends in the same error as a missing section.
    const auto record = nlohmann::json::parse(in, nullptr, false);
    const auto* boards = record.is_object() && record.contains("leaderboards") ? &record["leaderboards"] : nullptr;
    if (!boards || !boards->is_object() || !(*boards)["publicCode"].is_string() ||
        !(*boards)["privateCode"].is_string()) {
        error = file + ": no leaderboards.publicCode and leaderboards.privateCode texts";
        return false;
    }
    // A code given on the command line wins over the file, and an empty one counts as not given.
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

// These characters would end a URL path segment, start a query or fragment, or open a percent
// escape.
bool ValidCode(const std::string& code) {
    return !code.empty() && code.find_first_of("/?#%") == std::string::npos;
}

}  // namespace

const char* ServiceOptions::Usage() {
    return "usage: quobble-leaderboard --public-code CODE --private-code CODE [--codes-from Data.json]\n"
           "                           [--db FILE | --redis HOST:PORT] [--host HOST] [--port PORT] [--page-size N]\n"
           "                           [--web DIR] [--game-url URL] [--allow-origin ORIGIN]...\n"
           "                           [--verifier GAME] [--verifier-workers N] [--verifier-memory MB]\n"
           "  --verifier GAME  replays each submitted run's record with the game's binary GAME, headless and\n"
           "                   limited, and marks the score verified when the replay reaches it\n";
}

std::optional<ServiceOptions> ServiceOptions::Parse(const std::vector<std::string>& args, std::string& error) {
    ServiceOptions o;
    std::string codesFrom;
    std::string redis;
    const auto number = [&o](const char* option, std::int64_t low, std::int64_t high, auto set) {
        return [=, &o](const std::string& value, std::string& e) {
            const auto n = text::ParseCount(value, high);
            if (!n || *n < low) {
                e = std::string(option) + " takes a number from " + std::to_string(low) + " to " +
                    std::to_string(high) + ", not " + value;
                return false;
            }
            set(o, *n);
            return true;
        };
    };
    cli::OptionReader::Wording wording;
    wording.unknown = "unknown option {option} (see --help)";
    wording.noValue = "{option} needs a value";
    wording.valuesAreNeverOptions = false;
    cli::OptionReader reader(wording);
    reader.Flag({"--help", "-h"}, o.help, true)
        .Text("--host", o.host)
        .Text("--db", o.db)
        .Text("--redis", redis)
        .Text("--public-code", o.publicCode)
        .Text("--private-code", o.privateCode)
        .Text("--codes-from", codesFrom)
        .Text("--web", o.webFolder)
        .Text("--game-url", o.gameUrl)
        .Text("--verifier", o.verifier)
        .Value("--verifier-workers", number("--verifier-workers", 1, 64,
                                            [](ServiceOptions& s, std::int64_t n) { s.verifierWorkers = int(n); }))
        .Value("--verifier-memory", number("--verifier-memory", 0, 1 << 20,
                                           [](ServiceOptions& s, std::int64_t n) { s.verifierMemoryMb = n; }))
        .Value("--allow-origin",
               [&o](const std::string& value, std::string&) {
                   o.allowedOrigins.push_back(value);
                   return true;
               })
        .Value("--port", number("--port", 0, 65535, [](ServiceOptions& s, std::int64_t n) { s.port = int(n); }))
        .Value("--page-size",
               number("--page-size", 1, 1000, [](ServiceOptions& s, std::int64_t n) { s.pageSize = n; }));
    if (!reader.Read(args, error)) return std::nullopt;
    if (o.help) return o;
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
    if (!o.verifier.empty() && access(o.verifier.c_str(), X_OK) != 0) {
        error = "--verifier " + o.verifier + " is not a program this service can run";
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
