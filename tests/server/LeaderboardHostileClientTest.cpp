#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "LeaderboardHarness.h"
#include "RawSocket.h"

namespace lb::testing {
namespace {

using namespace std::chrono_literals;

using HostileClients = BackendTest;

std::string Request(const std::string& target, const std::string& more = "") {
    return "GET " + target + " HTTP/1.1\r\nHost: lb\r\n" + more + "\r\n";
}

// A thousand sockets that connect and say nothing, or half a request, hold no thread: everyone else is answered.
TEST_P(HostileClients, SlowAndIdleSocketsLeaveOthersAnswered) {
    constexpr std::size_t kSockets = 1000;
    ASSERT_GE(RaiseFileLimit(), 2 * kSockets + 200) << "too few open files allowed for this test";
    ASSERT_EQ(board_->Add(1, 50, "Ann").status, 200);
    std::vector<std::unique_ptr<RawSocket>> slow;
    for (std::size_t i = 0; i < kSockets; ++i) {
        slow.push_back(std::make_unique<RawSocket>(board_->port()));
        ASSERT_TRUE(slow.back()->connected()) << i;
        if (i % 2 == 1) slow.back()->Send("GET /lb/" + kPublic + "/pipe/10 HTTP/1.1\r\nHost: lb\r\nX-Slow: ");
    }
    for (int i = 0; i < 50; ++i) {
        const Response r = i % 2 ? board_->Read("pipe/10") : board_->Add(2 + i, i, "P");
        ASSERT_EQ(r.status, 200) << i;
    }
    EXPECT_EQ(Fields(board_->Read("pipe-get/1").body).at(0).at(1), "50");
}

TEST_P(HostileClients, RequestsOverTheLimitsAreRefusedAndTheirConnectionsClosed) {
    const std::string read = "/lb/" + kPublic + "/pipe/10";
    std::string fields;
    for (int i = 0; i < 150; ++i)
        fields += "X-Field-" + std::to_string(i) + ": 1\r\n";
    struct Case {
        std::string name, bytes;
        int status;
    };
    const std::vector<Case> cases{
        {"150 header fields", Request(read, fields), 431},
        {"a 100 KB header field", Request(read, "X-Big: " + std::string(100000, 'a') + "\r\n"), 431},
        {"4 MB of header fields, sent whole", Request(read, "X-Huge: " + std::string(4 << 20, 'b') + "\r\n"), 431},
        {"a 100 KB address", Request("/lb/" + kPublic + "/pipe/" + std::string(100000, '1')), 414},
        {"a 10 MB body", Request(read, "Content-Length: 10000000\r\n"), 413},
        {"no request line", "\x01\x02\x03 nonsense\r\n\r\n", 400},
        {"a field without a colon", Request(read, "Broken field\r\n"), 400},
    };
    for (const Case& c : cases) {
        RawSocket socket(board_->port());
        ASSERT_TRUE(socket.connected());
        socket.Send(c.bytes);  // the service may stop reading, and close, before all of it is sent
        RawSocket::Received got = socket.ReadUntilClosed(10s);
        EXPECT_TRUE(got.closed) << c.name;
        const RawReply reply = TakeReply(got.bytes);
        EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.head;
        EXPECT_NE(reply.head.find("Connection: close"), std::string::npos) << c.name;
    }
    // Just within the limits: 90 fields.
    fields.clear();
    for (int i = 0; i < 90; ++i)
        fields += "X-Field-" + std::to_string(i) + ": 1\r\n";
    RawSocket socket(board_->port());
    socket.Send(Request(read, fields + "Connection: close\r\n"));
    RawSocket::Received got = socket.ReadUntilClosed(10s);
    EXPECT_EQ(TakeReply(got.bytes).status, 200);
    EXPECT_EQ(board_->Read("pipe/10").status, 200);
}

TEST_P(HostileClients, PipelinedRequestsAreAnsweredInOrder) {
    const std::string r = "/lb/" + kPublic + "/", w = "/lb/" + kPrivate + "/";
    RawSocket socket(board_->port());
    ASSERT_TRUE(socket.connected());
    // All in one write: the service reads them together and must answer each, in turn.
    ASSERT_TRUE(socket.Send(Request(w + "add/1/10/0/Ann") + Request(r + "pipe-get/1") + Request(w + "add/2/20/0/Ben") +
                            "HEAD " + r + "pipe/10 HTTP/1.1\r\nHost: lb\r\n\r\n" + Request(r + "pipe/10") +
                            Request(r + "pipe-get/9") + Request(w + "next-id", "Connection: close\r\n")));
    RawSocket::Received got = socket.ReadUntilClosed(10s);
    EXPECT_TRUE(got.closed);
    const std::vector<std::pair<int, std::string>> expected{
        {200, "OK\n"},
        {200, "1|10|0|Ann|1|0\n"},
        {200, "OK\n"},
        {200, ""},
        {200, "2|20|0|Ben|2|0\n1|10|0|Ann|1|1\n"},
        {404, ""},
        {200, "3\n"},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const RawReply reply = TakeReply(got.bytes, i == 3);
        EXPECT_EQ(reply.status, expected[i].first) << i << ": " << reply.head;
        EXPECT_EQ(reply.body, expected[i].second) << i;
        if (i == 3) {
            EXPECT_NE(reply.head.find("Content-Length: 30"), std::string::npos) << reply.head;
        }
    }
    EXPECT_EQ(got.bytes, "");
}

INSTANTIATE_TEST_SUITE_P(Backends, HostileClients, ::testing::Values(Backend::Sqlite, Backend::Redis), BackendName);

// A request must arrive whole within the read time, however its bytes trickle in; so must the first byte of a
// kept-alive connection's next one.
TEST(HostileClient, ASocketThatTricklesOrIdlesIsClosedAtTheReadDeadline) {
    TempDir dir;
    LeaderboardServer::Options options;
    options.limits.requestTime = 300ms;
    Board board(std::make_unique<SqliteStore>(dir.File("board.sqlite3")), options);

    RawSocket trickling(board.port()), idle(board.port()), kept(board.port());
    ASSERT_TRUE(trickling.connected() && idle.connected() && kept.connected());
    ASSERT_TRUE(kept.Send(Request("/lb/" + kPublic + "/pipe/10")));
    const std::string head = Request("/lb/" + kPublic + "/pipe/10");
    const auto start = std::chrono::steady_clock::now();
    bool closed = false;
    // One byte each time 40 ms pass with nothing from the service: never a whole request.
    for (std::size_t i = 0; i < head.size() - 2 && !closed; ++i) {
        if (!trickling.Send(head.substr(i, 1))) break;
        closed = trickling.WaitReadable(std::chrono::steady_clock::now() + 40ms);
    }
    EXPECT_TRUE(closed || trickling.ReadUntilClosed(5s).closed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_TRUE(idle.ReadUntilClosed(5s).closed);
    RawSocket::Received answered = kept.ReadUntilClosed(5s);
    EXPECT_TRUE(answered.closed);
    EXPECT_EQ(TakeReply(answered.bytes).status, 200);
    EXPECT_TRUE(board.LogGets(" 408 0")) << board.Log();
}

// Past the connection limit a new socket is closed at once, so a flood cannot take the descriptors the store needs;
// once some go, others get in again.
TEST(HostileClient, ConnectionsPastTheLimitAreClosedAtOnce) {
    TempDir dir;
    LeaderboardServer::Options options;
    options.maxConnections = 5;
    Board board(std::make_unique<SqliteStore>(dir.File("board.sqlite3")), options);
    std::vector<std::unique_ptr<RawSocket>> held;
    for (int i = 0; i < 5; ++i) {
        held.push_back(std::make_unique<RawSocket>(board.port()));
        ASSERT_TRUE(held.back()->connected());
        // Answered, so the service has taken it before the next one comes.
        ASSERT_TRUE(held.back()->Send(Request("/lb/" + kPublic + "/pipe/10")));
        ASSERT_NE(held.back()->ReadUntil("\r\n\r\n", 5s), "");
    }
    RawSocket refused(board.port());
    ASSERT_TRUE(refused.connected());  // the kernel accepts; the service closes it
    refused.Send(Request("/lb/" + kPublic + "/pipe/10"));
    const RawSocket::Received got = refused.ReadUntilClosed(5s);
    EXPECT_TRUE(got.closed);
    EXPECT_EQ(got.bytes, "");
    held.clear();
    bool answered = false;
    for (int attempt = 0; attempt < 100 && !answered; ++attempt)
        answered = board.Read("pipe/10").status == 200;  // the closed ones leave the count as the service sees them go
    EXPECT_TRUE(answered);
}

}  // namespace
}  // namespace lb::testing
