#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "RawSocket.h"
#include "RedisProcess.h"
#include "Subprocess.h"
#include "TempDir.h"

namespace lb::testing {
namespace {

using namespace std::chrono_literals;

const std::string kBinary = QUOBBLE_LEADERBOARD_BINARY;

TEST(LeaderboardBinary, BadOptionsExitWithCodeTwoAndOneLine) {
    TempDir dir;
    const std::string db = dir.File("board.sqlite3");
    const std::vector<std::vector<std::string>> cases{
        {"--db", db},
        {"--public-code", "a", "--private-code", "b"},
        {"--public-code", "a", "--private-code", "a", "--db", db},
        {"--public-code", "a/b", "--private-code", "c", "--db", db},
        {"--public-code", "a", "--private-code", "b", "--db", db, "--port", "70000"},
        {"--public-code", "a", "--private-code", "b", "--db", db, "--port"},
        {"--public-code", "a", "--private-code", "b", "--db", db, "--page-size", "0"},
        {"--public-code", "a", "--private-code", "b", "--redis", "localhost"},
        {"--public-code", "a", "--private-code", "b", "--redis", "localhost:1", "--db", db},
        {"--public-code", "a", "--private-code", "b", "--db", db, "--verbose"},
        {"--codes-from", dir.File("missing.json"), "--db", db},
        {"--public-code", "a", "--private-code", "b", "--db", db, "--allow-origin", "ftp://example.com"},
        {"--public-code", "a", "--private-code", "b", "--db", db, "--allow-origin", "https://example.com/page"},
        {"--public-code", "a", "--private-code", "b", "--db", db, "--web", dir.File("no-such-folder")},
        {"--public-code", "a", "--private-code", "b", "--db", db, "--verifier", dir.File("no-such-game")},
        {"--public-code", "a", "--private-code", "b", "--db", db, "--verifier-workers", "0"},
        {"--public-code", "a", "--private-code", "b", "--db", db, "--verifier-memory", "lots"},
    };
    for (const auto& options : cases) {
        std::vector<std::string> args{kBinary};
        args.insert(args.end(), options.begin(), options.end());
        Subprocess service(args, dir.File("out"), dir.File("err"));
        EXPECT_EQ(service.Wait(10s), 2) << options.back();
        const std::string err = service.Err();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_TRUE(err.starts_with("quobble-leaderboard: ")) << err;
    }
    EXPECT_FALSE(std::ifstream(db).good()) << "a refused start must not create the board";
}

// The game's own record holds the codes; a service started from it answers the game and never logs them.
TEST(LeaderboardBinary, ServesWithTheGamesCodesLogsThemMaskedAndStopsOnASignal) {
    std::ifstream record(std::string(QUOBBLE_RESOURCES_DIR) + "/Data/Data.json");
    const auto boards = nlohmann::json::parse(record)["leaderboards"];
    const std::string publicCode = boards["publicCode"], privateCode = boards["privateCode"];

    for (int signal : {SIGTERM, SIGINT}) {
        TempDir dir;
        Subprocess service({kBinary, "--port", "0", "--db", dir.File("board.sqlite3"), "--codes-from",
                            std::string(QUOBBLE_RESOURCES_DIR) + "/Data/Data.json"},
                           dir.File("out"), dir.File("err"));
        const std::string first = service.FirstLine(10s);
        const std::string prefix = "quobble-leaderboard: listening on http://127.0.0.1:";
        ASSERT_TRUE(first.starts_with(prefix)) << first << service.Err();
        const int port = std::stoi(first.substr(prefix.size()));

        httplib::Client client("127.0.0.1", port);
        client.set_url_encode(false);
        ASSERT_EQ(client.Get(("/lb/" + privateCode + "/add/4/12/0/Ann").c_str())->status, 200);
        const auto top = client.Get(("/lb/" + publicCode + "/pipe/10").c_str());
        ASSERT_TRUE(top);
        EXPECT_EQ(top->body.substr(0, 7), "4|12|0|");
        EXPECT_EQ(client.Get("/lb/guess/pipe/10")->status, 403);
        // Malformed paths with the code elsewhere than its place.
        for (const std::string& path : {"/lb//" + privateCode + "/next-id", "//lb/" + privateCode + "/next-id",
                                        "/x/lb/" + privateCode + "/add/5/1/0/Eve", "/LB/" + privateCode + "/next-id",
                                        "/lb/pipe/" + publicCode, "/" + privateCode})
            EXPECT_EQ(client.Get(path.c_str())->status, 404) << path;

        kill(service.pid(), signal);
        EXPECT_EQ(service.Wait(10s), 0);
        const std::string log = service.Err();
        EXPECT_EQ(log.find(publicCode), std::string::npos) << log;
        EXPECT_EQ(log.find(privateCode), std::string::npos) << log;
        EXPECT_EQ(log.find("guess"), std::string::npos) << log;
        EXPECT_NE(log.find("GET /lb/<private>/add/4/12/0/Ann 200"), std::string::npos) << log;
        EXPECT_NE(log.find("GET /lb/<public>/pipe/10 200"), std::string::npos) << log;
        EXPECT_NE(log.find("GET /lb/<code>/pipe/10 403"), std::string::npos) << log;
        EXPECT_NE(log.find("quobble-leaderboard: stopped"), std::string::npos) << log;
    }
}

// SIGKILL in the middle of a burst of adds: every add answered 200 is there when the service comes back.
TEST(LeaderboardBinary, AKilledServiceHasKeptEveryAddItAnswered) {
    for (const bool redis : {false, true}) {
        if (redis && !RedisProcess::Available()) continue;
        TempDir dir;
        std::unique_ptr<RedisProcess> server;
        std::vector<std::string> store{"--db", dir.File("board.sqlite3")};
        if (redis) {
            server = std::make_unique<RedisProcess>();
            ASSERT_NE(server->port(), 0) << server->Log();
            store = {"--redis", "127.0.0.1:" + std::to_string(server->port())};
        }
        const auto start = [&](const std::string& name) {
            std::vector<std::string> args{kBinary,    "--port",         "0",        "--public-code",
                                          "pub1x2y3", "--private-code", "priv4z5w6"};
            args.insert(args.end(), store.begin(), store.end());
            auto process = std::make_unique<Subprocess>(args, dir.File(name + ".out"), dir.File(name + ".err"));
            const std::string line = process->FirstLine(10s);
            const std::size_t colon = line.rfind(':', line.find("/lb/"));
            return std::pair{std::move(process), colon == std::string::npos ? 0 : std::stoi(line.substr(colon + 1))};
        };
        auto [service, port] = start("first");
        ASSERT_GT(port, 0) << service->Err();

        constexpr int kWriters = 4, kEach = 400;
        std::atomic<int> answered{0};
        std::vector<std::vector<int>> acknowledged(kWriters);
        std::vector<std::thread> writers;
        for (int w = 0; w < kWriters; ++w)
            writers.emplace_back([&, w, port = port] {
                httplib::Client client("127.0.0.1", port);
                client.set_keep_alive(true);
                client.set_read_timeout(5);
                for (int i = 0; i < kEach; ++i) {
                    const int id = 1 + w * kEach + i;
                    const auto r = client.Get(("/lb/priv4z5w6/add/" + std::to_string(id) + "/" + std::to_string(id) +
                                               "/0/P" + std::to_string(id))
                                                  .c_str());
                    if (!r || r->status != 200) break;
                    acknowledged[w].push_back(id);
                    ++answered;
                }
            });
        const auto limit = std::chrono::steady_clock::now() + 20s;
        while (answered < kWriters * kEach / 3 && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
        kill(service->pid(), SIGKILL);
        for (auto& w : writers)
            w.join();
        EXPECT_EQ(service->Wait(5s), -SIGKILL);
        ASSERT_LT(answered, kWriters * kEach) << "the kill came after the burst";

        auto [again, newPort] = start("second");
        ASSERT_GT(newPort, 0) << again->Err();
        httplib::Client client("127.0.0.1", newPort);
        int missing = 0;
        for (const auto& ids : acknowledged)
            for (int id : ids) {
                const auto r = client.Get(("/lb/pub1x2y3/pipe-get/" + std::to_string(id)).c_str());
                missing += !r || r->status != 200 || !r->body.starts_with(std::to_string(id) + "|");
            }
        EXPECT_EQ(missing, 0) << (redis ? "redis" : "sqlite") << ": of " << answered << " acknowledged adds";
        kill(again->pid(), SIGTERM);
        EXPECT_EQ(again->Wait(5s), 0);
    }
}

// Sockets that idle or trickle do not hold the service up when it is told to stop; a reply in progress still goes out.
TEST(LeaderboardBinary, StopsWithinTwoSecondsOfSigtermWhateverItsSocketsDo) {
    ASSERT_GE(RaiseFileLimit(), 800u);
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "web");
    std::ofstream(dir.path() / "web" / "index.html") << "<!DOCTYPE html><title>game</title>\n";
    Subprocess service({kBinary, "--port", "0", "--db", dir.File("board.sqlite3"), "--public-code", "pub1x2y3",
                        "--private-code", "priv4z5w6", "--web", dir.File("web")},
                       dir.File("out"), dir.File("err"));
    const std::string first = service.FirstLine(10s);
    const std::string prefix = "quobble-leaderboard: listening on http://127.0.0.1:";
    ASSERT_TRUE(first.starts_with(prefix)) << first << service.Err();
    EXPECT_NE(first.find(", serving " + dir.File("web") + " at /"), std::string::npos) << first;
    const int port = std::stoi(first.substr(prefix.size()));
    httplib::Client client("127.0.0.1", port);
    const auto page = client.Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->body, "<!DOCTYPE html><title>game</title>\n");
    EXPECT_NE(client.Get("/lb/")->body.find("href=\"../\">Play Quobble"), std::string::npos);

    std::vector<std::unique_ptr<RawSocket>> sockets;
    for (int i = 0; i < 300; ++i) {
        sockets.push_back(std::make_unique<RawSocket>(port));
        if (i % 3 == 1) sockets.back()->Send("GET /lb/pub1x2y3/pipe/10 HTTP/1.1\r\nHost: lb\r\n");
        if (i % 3 == 2) sockets.back()->Send("GET /lb/pub1x2y3/pipe/10 HTTP/1.1\r\nHost: lb\r\n\r\n");
    }
    ASSERT_TRUE(client.Get("/lb/pub1x2y3/pipe/10"));
    const auto signalled = std::chrono::steady_clock::now();
    kill(service.pid(), SIGTERM);
    EXPECT_EQ(service.Wait(2s), 0) << service.Err().substr(0, 2000);
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, 2s);
    EXPECT_NE(service.Err().find("quobble-leaderboard: stopped\n"), std::string::npos);
    // The kept-alive ones that had asked got their answer before the end.
    RawSocket::Received answered = sockets[2]->ReadUntilClosed(2s);
    EXPECT_TRUE(answered.closed);
    EXPECT_EQ(TakeReply(answered.bytes).status, 200);
}

}  // namespace
}  // namespace lb::testing
