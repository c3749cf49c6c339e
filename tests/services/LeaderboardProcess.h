#pragma once

#include <httplib.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Subprocess.h"
#include "TempDir.h"

namespace quobble::test {

inline const std::string kPublicCode = "pub1e2f3";
inline const std::string kPrivateCode = "priv4a5b6c";

// The leaderboard service's own binary on a free loopback port over a fresh SQLite file, stopped with SIGTERM at
// the end; `more` are further options (a verifier, the top page's game link).
class LeaderboardProcess {
public:
    explicit LeaderboardProcess(std::string publicCode = kPublicCode, std::string privateCode = kPrivateCode,
                                const std::vector<std::string>& more = {})
        : public_(std::move(publicCode)),
          private_(std::move(privateCode)),
          process_(Arguments(dir_.File("board.sqlite3"), public_, private_, more), dir_.File("out.txt"),
                   dir_.File("err.txt")) {
        // "quobble-leaderboard: listening on http://127.0.0.1:PORT/lb/ (sqlite FILE)"
        const std::string line = process_.FirstLine(std::chrono::seconds(10));
        const std::size_t at = line.find("http://");
        if (at != std::string::npos) url_ = line.substr(at, line.find(' ', at) - at);
        const std::size_t colon = url_.rfind(':');
        if (colon != std::string::npos) port_ = std::stoi(url_.substr(colon + 1));
    }
    ~LeaderboardProcess() {
        if (process_.started()) kill(process_.pid(), SIGTERM);
        process_.Wait(std::chrono::seconds(5));
    }
    LeaderboardProcess(const LeaderboardProcess&) = delete;
    LeaderboardProcess& operator=(const LeaderboardProcess&) = delete;

    // The base address for --leaderboard-url, "http://127.0.0.1:PORT/lb/"; empty when the service did not start.
    const std::string& url() const { return url_; }

    // A request straight to the service, `path` after "/lb/" and already escaped; status and body.
    std::pair<int, std::string> Get(const std::string& path) const {
        httplib::Client client("127.0.0.1", port_);
        client.set_url_encode(false);
        client.set_connection_timeout(5);
        client.set_read_timeout(10);
        const auto result = client.Get(("/lb/" + path).c_str());
        return result ? std::pair{result->status, result->body} : std::pair{0, std::string()};
    }
    // A POST of `body` to `path` after "/lb/"; status and body.
    std::pair<int, std::string> Post(const std::string& path, const std::string& body) const {
        httplib::Client client("127.0.0.1", port_);
        client.set_url_encode(false);
        client.set_connection_timeout(5);
        client.set_read_timeout(10);
        const auto result = client.Post(("/lb/" + path).c_str(), body, "application/octet-stream");
        return result ? std::pair{result->status, result->body} : std::pair{0, std::string()};
    }
    int Add(int id, int score, const std::string& escapedName) const {
        return Get(private_ + "/add/" + std::to_string(id) + "/" + std::to_string(score) + "/0/" + escapedName).first;
    }
    std::string Top(int count = 100) const { return Get(public_ + "/pipe/" + std::to_string(count)).second; }
    // One line a request: "ADDRESS METHOD PATH STATUS BYTES", the codes written as <public> and <private>.
    std::string Log() const { return process_.Err(); }
    // Whether the log has a line with `part`. A request's line comes once its reply is out, so a client can be a
    // moment ahead of it: this waits for it a little.
    bool Served(const std::string& part, std::chrono::milliseconds limit = std::chrono::seconds(2)) const {
        const auto end = std::chrono::steady_clock::now() + limit;
        do {
            if (Log().find(part) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }

private:
    static std::vector<std::string> Arguments(const std::string& db, const std::string& publicCode,
                                              const std::string& privateCode, const std::vector<std::string>& more) {
        std::vector<std::string> args = {
            QUOBBLE_LEADERBOARD_BINARY, "--port",   "0", "--db", db, "--public-code", publicCode,
            "--private-code",           privateCode};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    std::string public_, private_;
    lb::testing::TempDir dir_;
    lb::testing::Subprocess process_;
    std::string url_;
    int port_ = 0;
};

}  // namespace quobble::test
