#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "LeaderboardServer.h"
#include "LeaderboardService.h"
#include "RedisProcess.h"
#include "RedisStore.h"
#include "SqliteStore.h"
#include "TempDir.h"

namespace lb::testing {

inline const std::string kPublic = "pub4e1f";
inline const std::string kPrivate = "priv9c2d77";

enum class Backend { Sqlite, Redis };

inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "Sqlite" : "Redis";
}

// Escapes like the game's client (libcurl): everything but letters, digits and "-._~".
inline std::string Escape(const std::string& raw) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because std::isalnum needs a non-negative value and the shifts below index `hex`:
    // byte 0xC3 gives 12 and 3, hence "%C3".
    for (unsigned char c : raw) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The reply split into lines at line feeds (empty lines dropped) and each line into fields at "|".
inline std::vector<std::vector<std::string>> Fields(const std::string& body) {
    std::vector<std::vector<std::string>> lines;
    std::stringstream in(body);
    std::string line;
    while (std::getline(in, line, '\n')) {
        if (line.empty()) continue;
        std::vector<std::string> fields;
        std::stringstream parts(line);
        std::string field;
        while (std::getline(parts, field, '|'))
            fields.push_back(field);
        // getline yields nothing after a final "|", so "a|b|" would lose its empty third field
        // without this.
        if (!line.empty() && line.back() == '|') fields.push_back("");
        lines.push_back(fields);
    }
    return lines;
}

struct Response {
    int status = 0;
    std::string body;
    std::string contentType;
    httplib::Headers headers;
    std::string Header(const std::string& name) const {
        const auto found = headers.find(name);
        return found == headers.end() ? "" : found->second;
    }
};

// The service's log as its threads write it: read whole at any time, or waited on for a line, since the service
// writes a line after the socket it tells of is already closed.
class SharedLog : public std::streambuf {
public:
    std::string Text() const {
        std::lock_guard lock(mutex_);
        return text_;
    }
    bool WaitFor(const std::string& needle, std::chrono::milliseconds timeout) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return text_.find(needle) != std::string::npos; });
    }

protected:
    int_type overflow(int_type c) override {
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        const char one = traits_type::to_char_type(c);
        xsputn(&one, 1);
        return c;
    }
    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
        {
            std::lock_guard lock(mutex_);
            text_.append(bytes, static_cast<std::size_t>(count));
        }
        changed_.notify_all();
        return count;
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::string text_;
};

// One service on a free loopback port over a store of its own, or over a Redis that another board uses too.
class Board {
public:
    explicit Board(std::unique_ptr<LeaderboardStore> store, LeaderboardServer::Options options = {},
                   std::string gameLink = "")
        : store_(std::move(store)),
          service_(*store_, {kPublic, kPrivate}, 10, std::move(gameLink)),
          server_(service_, log_, std::move(options)) {
        port_ = server_.Bind("127.0.0.1", 0);
        server_.Start();
    }

    // `target` goes out exactly as given: escape names with Escape().
    Response Get(const std::string& target, const httplib::Headers& headers = {}) const {
        httplib::Client client("127.0.0.1", port_);
        client.set_url_encode(false);
        // The bytes as served: no Accept-Encoding of the client's own, nothing unpacked.
        client.set_decompress(false);
        client.set_connection_timeout(5);
        client.set_read_timeout(10);
        const auto result = client.Get(target.c_str(), headers);
        if (!result) return Response{};
        return Response{result->status, result->body, result->get_header_value("Content-Type"), result->headers};
    }
    Response Post(const std::string& target, const std::string& body) const {
        httplib::Client client("127.0.0.1", port_);
        client.set_url_encode(false);
        client.set_connection_timeout(5);
        client.set_read_timeout(10);
        const auto result = client.Post(target.c_str(), body, "application/octet-stream");
        if (!result) return Response{};
        return Response{result->status, result->body, result->get_header_value("Content-Type"), result->headers};
    }
    // A run's record for the entry `id` said to reach `score`.
    Response SendRecord(long long id, long long score, const std::string& record) const {
        return Post("/lb/" + kPrivate + "/verify/" + std::to_string(id) + "/" + std::to_string(score), record);
    }
    Response Read(const std::string& command) const { return Get("/lb/" + kPublic + "/" + command); }
    Response Write(const std::string& command) const { return Get("/lb/" + kPrivate + "/" + command); }
    Response Add(long long id, long long score, const std::string& name) const {
        return Write("add/" + std::to_string(id) + "/" + std::to_string(score) + "/0/" + Escape(name));
    }
    std::string Top() const { return Read("pipe/100").body; }

    int port() const { return port_; }
    std::string Log() const { return logText_.Text(); }
    // True once the log holds `needle`, waiting up to `timeout` for the service to write it.
    bool LogGets(const std::string& needle, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const {
        return logText_.WaitFor(needle, timeout);
    }
    LeaderboardStore& store() { return *store_; }

private:
    std::unique_ptr<LeaderboardStore> store_;
    SharedLog logText_;
    std::ostream log_{&logText_};
    LeaderboardService service_;
    LeaderboardServer server_;
    int port_ = -1;
};

// A test run against each backend; the Redis cases are skipped when redis-server is not installed.
class BackendTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::Redis) {
            // Skipping or failing here keeps the test body from running, so board_ is set whenever
            // a body uses it.
            if (!RedisProcess::Available()) GTEST_SKIP() << "redis-server is not installed: Redis cases skipped";
            redis_ = std::make_unique<RedisProcess>();
            ASSERT_NE(redis_->port(), 0) << "redis-server did not start:\n" << redis_->Log();
        }
        board_ = MakeBoard();
        ASSERT_GT(board_->port(), 0);
    }

    std::unique_ptr<Board> MakeBoard() const {
        if (GetParam() == Backend::Redis)
            return std::make_unique<Board>(std::make_unique<RedisStore>("127.0.0.1", redis_->port()));
        return std::make_unique<Board>(std::make_unique<SqliteStore>(dir_.File("board.sqlite3")));
    }
    // Another board, empty, beside the fixture's: a SQLite file or a redis-server of its own.
    std::unique_ptr<Board> FreshBoard() {
        const std::string name = "board-" + std::to_string(++fresh_);
        if (GetParam() == Backend::Sqlite)
            return std::make_unique<Board>(std::make_unique<SqliteStore>(dir_.File(name + ".sqlite3")));
        more_.push_back(std::make_unique<RedisProcess>());
        EXPECT_NE(more_.back()->port(), 0) << more_.back()->Log();
        return std::make_unique<Board>(std::make_unique<RedisStore>("127.0.0.1", more_.back()->port()));
    }

    TempDir dir_;
    std::unique_ptr<RedisProcess> redis_;
    std::vector<std::unique_ptr<RedisProcess>> more_;
    int fresh_ = 0;
    std::unique_ptr<Board> board_;
};

}  // namespace lb::testing
