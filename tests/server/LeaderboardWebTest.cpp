#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LeaderboardHarness.h"
#include "RawSocket.h"

namespace lb::testing {
namespace {

using namespace std::chrono_literals;

void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The browser build's folder served beside the board, on one origin: its files by type, nothing outside it.
TEST(LeaderboardWeb, TheGamesFolderIsServedBesideTheBoardAndNothingOutsideIt) {
    TempDir dir;
    const auto web = dir.path() / "web";
    Write(web / "index.html", "<!DOCTYPE html><title>game</title>");
    Write(web / "quobble.wasm", std::string("\0asm\1\0\0\0", 8));
    Write(web / "fonts" / "DejaVuSans.ttf", "font");
    Write(web / ".hidden", "secret");
    Write(dir.path() / "outside.txt", "outside");
    std::filesystem::create_symlink(dir.path() / "outside.txt", web / "link.txt");
    LeaderboardServer::Options options;
    options.webFolder = web.string();
    Board board(std::make_unique<SqliteStore>(dir.File("board.sqlite3")), options, "../");

    struct Case {
        std::string target;
        int status;
        std::string type, body;
    };
    const std::vector<Case> cases{
        {"/", 200, "text/html; charset=utf-8", "<!DOCTYPE html><title>game</title>"},
        {"/index.html?seed=1&dump-state", 200, "text/html; charset=utf-8", "<!DOCTYPE html><title>game</title>"},
        {"/quobble.wasm", 200, "application/wasm", std::string("\0asm\1\0\0\0", 8)},
        {"/fonts/DejaVuSans.ttf", 200, "font/ttf", "font"},
        {"/fonts/", 404, "", ""},
        {"/missing.js", 404, "", ""},
        {"/.hidden", 404, "", ""},
        {"/link.txt", 404, "", ""},
        {"/../outside.txt", 404, "", ""},
        {"/%2e%2e/outside.txt", 404, "", ""},
        {"/fonts/..%2f..%2foutside.txt", 404, "", ""},
        {"/fonts//DejaVuSans.ttf", 404, "", ""},
        {"/index.html%00.png", 404, "", ""},
    };
    for (const Case& c : cases) {
        const Response r = board.Get(c.target);
        EXPECT_EQ(r.status, c.status) << c.target;
        if (c.status != 200) continue;
        EXPECT_EQ(r.contentType, c.type) << c.target;
        EXPECT_EQ(r.body, c.body) << c.target;
        EXPECT_EQ(r.Header("Quobble-Leaderboard"), "/lb/") << c.target;
    }
    // The board answers as ever, and its page links to the game.
    ASSERT_EQ(board.Add(1, 30, "Ann").status, 200);
    EXPECT_EQ(board.Read("pipe/10").body, "1|30|0|Ann|1|0\n");
    EXPECT_NE(board.Get("/lb/").body.find("<a class=\"play\" href=\"../\">Play Quobble</a>"), std::string::npos);
    // Files are only read.
    EXPECT_EQ(board.Get("/index.html").status, 200);
    httplib::Client client("127.0.0.1", board.port());
    EXPECT_EQ(client.Post("/index.html", "x", "text/plain")->status, 405);
    EXPECT_EQ(client.Delete("/lb/")->status, 405);
}

// The build keeps a gzip copy beside each file that compresses; a browser that takes gzip gets it, labelled so.
TEST(LeaderboardWeb, TheBuildsGzipCopiesGoToTheBrowsersThatTakeGzip) {
    TempDir dir;
    const auto web = dir.path() / "web";
    Write(web / "quobble.wasm", "plain wasm");
    Write(web / "quobble.wasm.gz", "packed wasm");
    Write(web / "icon.png", "png");
    LeaderboardServer::Options options;
    options.webFolder = web.string();
    Board board(std::make_unique<SqliteStore>(dir.File("board.sqlite3")), options);

    struct Case {
        std::string acceptEncoding, target;
        std::string body, encoding;
    };
    const std::vector<Case> cases{
        {"gzip, deflate, br", "/quobble.wasm", "packed wasm", "gzip"},
        {"GZip;q=0.5", "/quobble.wasm", "packed wasm", "gzip"},
        {"*", "/quobble.wasm", "packed wasm", "gzip"},
        {"br, identity", "/quobble.wasm", "plain wasm", ""},
        {"gzip;q=0", "/quobble.wasm", "plain wasm", ""},
        {"gzip; q=0.0, br", "/quobble.wasm", "plain wasm", ""},
        {"", "/quobble.wasm", "plain wasm", ""},
        {"gzip", "/icon.png", "png", ""},                 // no copy: the file itself
        {"gzip", "/quobble.wasm.gz", "packed wasm", ""},  // asked for by its own name: a plain file
    };
    for (const Case& c : cases) {
        httplib::Headers headers;
        if (!c.acceptEncoding.empty()) headers.emplace("Accept-Encoding", c.acceptEncoding);
        const Response r = board.Get(c.target, headers);
        ASSERT_EQ(r.status, 200) << c.acceptEncoding << " " << c.target;
        EXPECT_EQ(r.body, c.body) << c.acceptEncoding << " " << c.target;
        EXPECT_EQ(r.Header("Content-Encoding"), c.encoding) << c.acceptEncoding << " " << c.target;
        EXPECT_EQ(r.Header("Vary"), "Accept-Encoding") << c.target;
        if (c.target == "/quobble.wasm") {
            EXPECT_EQ(r.contentType, "application/wasm") << c.acceptEncoding;
        }
    }
}

TEST(LeaderboardWeb, PagesOnTheAllowedOriginsMayReadTheBoard) {
    TempDir dir;
    LeaderboardServer::Options options;
    options.allowedOrigins = {"https://play.example", "http://127.0.0.1:8000"};
    Board board(std::make_unique<SqliteStore>(dir.File("board.sqlite3")), options);
    for (const std::string& origin : options.allowedOrigins) {
        const Response r = board.Get("/lb/" + kPublic + "/pipe/10", {{"Origin", origin}});
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.Header("Access-Control-Allow-Origin"), origin);
        EXPECT_EQ(r.Header("Vary"), "Origin");
    }
    for (const std::string origin : {"https://evil.example", "https://play.example.evil", ""}) {
        const Response r = board.Get("/lb/" + kPublic + "/pipe/10", {{"Origin", origin}});
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.Header("Access-Control-Allow-Origin"), "") << origin;
    }
    httplib::Client client("127.0.0.1", board.port());
    const auto preflight = client.Options(
        "/lb/" + kPublic + "/pipe/10", {{"Origin", "https://play.example"}, {"Access-Control-Request-Method", "GET"}});
    ASSERT_TRUE(preflight);
    EXPECT_EQ(preflight->status, 204);
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), "https://play.example");
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Methods"), "GET, HEAD");

    // Without the setting no page elsewhere may.
    Board closed(std::make_unique<SqliteStore>(dir.File("closed.sqlite3")));
    EXPECT_EQ(closed.Get("/lb/" + kPublic + "/pipe/10", {{"Origin", "https://play.example"}})
                  .Header("Access-Control-Allow-Origin"),
              "");
    LeaderboardServer::Options any;
    any.allowedOrigins = {"*"};
    Board open(std::make_unique<SqliteStore>(dir.File("open.sqlite3")), any);
    EXPECT_EQ(open.Get("/lb/" + kPublic + "/pipe/10", {{"Origin", "https://x.example"}})
                  .Header("Access-Control-Allow-Origin"),
              "*");
}

}  // namespace
}  // namespace lb::testing
