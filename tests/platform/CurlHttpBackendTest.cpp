#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "CurlHttpBackend.h"
#include "net/Http.h"

namespace qb {
namespace {

// A tiny server on 127.0.0.1 for the real libcurl backend.
class LoopbackServer {
public:
    LoopbackServer() {
        server_.Get("/hello", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("hello from loopback", "text/plain");
        });
        server_.Get("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.get_param_value("name"), "text/plain");
        });
        server_.Get("/moved",
                    [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/hello"); });
        // 8 MB of one letter, which packs to a few kilobytes for a client that takes compressed replies.
        server_.Get("/big", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(8 << 20, 'a'), "text/plain");
        });
        // Anything else gets cpp-httplib's own 404.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // The socket already listens, so requests queue until the accept loop runs.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() does nothing until the accept loop runs, so a test that ends quickly would leave the destructor's
        // join waiting for ever: wait (bounded) for the loop.
        for (int i = 0; i < 5000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        server_.stop();
        thread_.join();
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int Port() const { return port_; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// A loopback port nothing listens on: bound once to get a free number, then closed.
int ClosedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// Polls like the engine's frames would, waiting for a real socket for at most about 5 s.
void PollUntilDone(const HttpRequest& request) {
    for (int i = 0; i < 5000 && !request.IsDone(); ++i) {
        Http::Poll();
        // The second check avoids a sleep once the poll has finished the request.
        if (!request.IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

class CurlHttpBackendTest : public ::testing::Test {
protected:
    void SetUp() override { Http::SetBackend(std::make_unique<CurlHttpBackend>()); }
    void TearDown() override { Http::SetBackend(nullptr); }

    // Built before SetUp and destroyed after TearDown, so the backend is gone before the server
    // stops.
    LoopbackServer server_;
};

TEST_F(CurlHttpBackendTest, ReadsAReply) {
    const auto request = Http::Get(server_.Url("/hello"));
    EXPECT_FALSE(request->IsDone());
    PollUntilDone(*request);
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->Status(), 200);
    EXPECT_EQ(request->Text(), "hello from loopback");
    EXPECT_FALSE(request->IsNetworkError());
    EXPECT_FALSE(request->IsHttpError());
    EXPECT_EQ(request->Error(), "");
}

TEST_F(CurlHttpBackendTest, EscapedTextArrivesIntact) {
    // Unescaped, the "&" would end the parameter and cut the name short. The server decodes the
    // query before echoing it, so the whole trip must give back the same bytes.
    const std::string name = "Ann | Lee & Zoë?";
    const auto request = Http::Get(server_.Url("/echo?name=" + Http::Escape(name)));
    PollUntilDone(*request);
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->Text(), name);
}

TEST_F(CurlHttpBackendTest, FollowsRedirects) {
    const auto request = Http::Get(server_.Url("/moved"));
    PollUntilDone(*request);
    ASSERT_TRUE(request->IsDone());
    // The status is that of the final reply, not of the redirect.
    EXPECT_EQ(request->Status(), 200);
    EXPECT_EQ(request->Text(), "hello from loopback");
}

TEST_F(CurlHttpBackendTest, A404IsAnHttpError) {
    const auto request = Http::Get(server_.Url("/missing"));
    PollUntilDone(*request);
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->Status(), 404);
    EXPECT_TRUE(request->IsHttpError());
    EXPECT_FALSE(request->IsNetworkError());
    // An HTTP error carries the status line as its text, whereas a network error has status 0
    // because no reply came.
    EXPECT_EQ(request->Error(), "HTTP/1.1 404 Not Found");
}

TEST_F(CurlHttpBackendTest, AClosedPortIsANetworkError) {
    const auto request = Http::Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/hello");
    PollUntilDone(*request);
    ASSERT_TRUE(request->IsDone());
    EXPECT_TRUE(request->IsNetworkError());
    EXPECT_FALSE(request->IsHttpError());
    EXPECT_EQ(request->Status(), 0);
    EXPECT_FALSE(request->Error().empty());
}

// A request that takes at most so many bytes stops reading a longer reply (compressed or not, the unpacked bytes count)
// and fails with one line; a reply within the limit arrives whole.
TEST_F(CurlHttpBackendTest, AReplyLongerThanTheRequestTakesFailsWithoutBeingRead) {
    struct Case {
        const char* path;
        std::size_t maxBytes;
        bool arrives;
    };
    for (const Case& c :
         {Case{"/big", 4096, false}, Case{"/hello", 19, true}, Case{"/hello", 18, false}, Case{"/big", 0, true}}) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.maxBytes));
        const auto request = Http::Get(server_.Url(c.path), c.maxBytes);
        PollUntilDone(*request);
        ASSERT_TRUE(request->IsDone());
        EXPECT_EQ(request->IsNetworkError(), !c.arrives);
        if (c.arrives) {
            EXPECT_EQ(request->Status(), 200);
            EXPECT_FALSE(request->Text().empty());
        } else {
            EXPECT_EQ(request->Error(), "Reply larger than " + std::to_string(c.maxBytes) + " bytes");
            EXPECT_TRUE(request->Text().empty());
        }
    }
}

TEST_F(CurlHttpBackendTest, SeveralRequestsRunTogether) {
    const auto a = Http::Get(server_.Url("/echo?name=a"));
    const auto b = Http::Get(server_.Url("/echo?name=b"));
    const auto c = Http::Get(server_.Url("/missing"));
    // Http::Poll isn't tied to one request, so waiting for the first also moves the other two
    // along.
    PollUntilDone(*a);
    PollUntilDone(*b);
    PollUntilDone(*c);
    EXPECT_EQ(a->Text(), "a");
    EXPECT_EQ(b->Text(), "b");
    EXPECT_EQ(c->Status(), 404);
}

TEST_F(CurlHttpBackendTest, SettlingEndsEveryRequestWithinOnePoll) {
    auto settling = std::make_unique<CurlHttpBackend>();
    // Set before the move, since Http owns the backend from then on.
    settling->SetSettling(true);
    Http::SetBackend(std::move(settling));
    const auto a = Http::Get(server_.Url("/echo?name=a"));
    const auto missing = Http::Get(server_.Url("/missing"));
    const auto closed = Http::Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/hello");
    EXPECT_FALSE(a->IsDone());
    // With settling on, this single poll has to see all three requests through, whether they end
    // in a reply, a 404 or a refused connection.
    Http::Poll();
    ASSERT_TRUE(a->IsDone() && missing->IsDone() && closed->IsDone());
    EXPECT_EQ(a->Text(), "a");
    EXPECT_EQ(missing->Status(), 404);
    EXPECT_TRUE(closed->IsNetworkError());
}

}  // namespace
}  // namespace qb
