#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "LeaderboardHarness.h"
#include "RawSocket.h"
#include "Subprocess.h"

namespace lb::testing {
namespace {

using namespace std::chrono_literals;

// One quobble-leaderboard process over a shared Redis, stopped with SIGTERM at the end.
class ServiceProcess {
public:
    ServiceProcess(const TempDir& dir, const std::string& name, int redisPort)
        : process_({QUOBBLE_LEADERBOARD_BINARY, "--port", "0", "--redis", "127.0.0.1:" + std::to_string(redisPort),
                    "--public-code", kPublic, "--private-code", kPrivate},
                   dir.File(name + ".out"), dir.File(name + ".err")) {
        const std::string line = process_.FirstLine(10s);
        const std::string prefix = "quobble-leaderboard: listening on http://127.0.0.1:";
        if (line.starts_with(prefix)) port_ = std::stoi(line.substr(prefix.size()));
    }
    ~ServiceProcess() {
        kill(process_.pid(), SIGTERM);
        process_.Wait(5s);
    }
    int port() const { return port_; }
    std::string Log() const { return process_.Err(); }

private:
    Subprocess process_;
    int port_ = 0;
};

struct Got {
    int status = 0;
    std::string body;
};
Got Get(int port, const std::string& target, const httplib::Headers& headers = {}) {
    httplib::Client client("127.0.0.1", port);
    client.set_url_encode(false);
    client.set_read_timeout(10);
    const auto r = client.Get(target.c_str(), headers);
    return r ? Got{r->status, r->body} : Got{};
}
std::string Add(int id, int score, const std::string& name) {
    return "/lb/" + kPrivate + "/add/" + std::to_string(id) + "/" + std::to_string(score) + "/0/" + name;
}
std::string Own(int id) {
    return "/lb/" + kPublic + "/pipe-get/" + std::to_string(id);
}

std::string NginxBinary() {
    const std::string found = FindOnPath("nginx");
    if (!found.empty()) return found;
    return access("/usr/sbin/nginx", X_OK) == 0 ? "/usr/sbin/nginx" : "";
}

class Deployment : public ::testing::Test {
protected:
    void SetUp() override {
        if (!RedisProcess::Available()) GTEST_SKIP() << "redis-server is not installed: the deployment is not tested";
        redis_ = std::make_unique<RedisProcess>();
        ASSERT_NE(redis_->port(), 0) << redis_->Log();
        a_ = std::make_unique<ServiceProcess>(dir_, "a", redis_->port());
        b_ = std::make_unique<ServiceProcess>(dir_, "b", redis_->port());
        ASSERT_GT(a_->port(), 0) << a_->Log();
        ASSERT_GT(b_->port(), 0) << b_->Log();
    }

    TempDir dir_;
    std::unique_ptr<RedisProcess> redis_;
    std::unique_ptr<ServiceProcess> a_, b_;
};

TEST_F(Deployment, TwoServiceProcessesOverOneRedisServeOneBoard) {
    ASSERT_EQ(Get(a_->port(), Add(1, 30, "Ann")).status, 200);
    EXPECT_EQ(Get(b_->port(), Own(1)).body, "1|30|0|Ann|1|0\n");
    ASSERT_EQ(Get(b_->port(), Add(2, 40, "Ben")).status, 200);
    EXPECT_EQ(Get(a_->port(), Own(2)).body, "2|40|0|Ben|2|0\n");
    EXPECT_EQ(Get(a_->port(), "/lb/" + kPublic + "/pipe/10").body, Get(b_->port(), "/lb/" + kPublic + "/pipe/10").body);
    EXPECT_EQ(Get(b_->port(), Add(1, 0, "Cat")).status, 409);
    EXPECT_EQ(Get(a_->port(), "/lb/" + kPrivate + "/next-id").body, "3\n");
}

// The shipped nginx configuration, with the test's ports: the board through the proxy, and the proxy's own limits.
TEST_F(Deployment, NginxInFrontServesTheBoardAndHoldsItsOwnLimits) {
    const std::string nginx = NginxBinary();
    if (nginx.empty()) GTEST_SKIP() << "nginx is not installed: the proxy is not tested";
    std::ifstream shipped(std::string(QUOBBLE_SOURCE_DIR) + "/server/deploy/nginx-leaderboard.conf");
    std::stringstream text;
    text << shipped.rdbuf();
    std::string config = text.str();
    ASSERT_FALSE(config.empty());
    const int port = FreeLoopbackPort();
    const auto replace = [&](const std::string& from, const std::string& to) {
        const std::size_t at = config.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        config.replace(at, from.size(), to);
    };
    replace("listen 80;", "listen 127.0.0.1:" + std::to_string(port) + ";");
    replace("server 127.0.0.1:8081 ", "server 127.0.0.1:" + std::to_string(a_->port()) + " ");
    replace("server 127.0.0.1:8082 ", "server 127.0.0.1:" + std::to_string(b_->port()) + " ");
    std::ofstream(dir_.File("leaderboard.conf")) << config;
    // What /etc/nginx/nginx.conf would hold around conf.d, with every file in the test's folder.
    const std::string d = dir_.path().string();
    std::ofstream(dir_.File("nginx.conf"))
        << "daemon off;\nworker_processes 1;\npid " << d << "/nginx.pid;\nerror_log " << d << "/error.log;\n"
        << "events { worker_connections 256; }\nhttp {\n  access_log " << d << "/access.log;\n"
        << "  client_body_temp_path " << d << "/body;\n  proxy_temp_path " << d << "/proxy;\n"
        << "  fastcgi_temp_path " << d << "/fastcgi;\n  uwsgi_temp_path " << d << "/uwsgi;\n"
        << "  scgi_temp_path " << d << "/scgi;\n  include " << d << "/leaderboard.conf;\n}\n";
    chmod(d.c_str(), 0755);  // nginx's workers run as an unprivileged user when the test runs as root
    Subprocess proxy({nginx, "-p", d, "-c", dir_.File("nginx.conf")}, dir_.File("nginx.out"), dir_.File("nginx.err"));
    bool up = false;
    for (int i = 0; i < 500 && !up && !proxy.Wait(0ms); ++i) {
        up = Get(port, "/lb/").status == 200;
        if (!up) std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(up) << proxy.Err();

    // Written through the proxy, read from each process; written to one, read through the proxy again and again
    // (each read may go to either process).
    ASSERT_EQ(Get(port, Add(7, 70, "Ann")).status, 200);
    EXPECT_EQ(Get(a_->port(), Own(7)).body, Get(b_->port(), Own(7)).body);
    EXPECT_EQ(Get(b_->port(), Own(7)).body.substr(0, 11), "7|70|0|Ann|");
    ASSERT_EQ(Get(b_->port(), Add(8, 80, "Ben")).status, 200);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Get(port, Own(8)).body.substr(0, 11), "8|80|0|Ben|") << i;
    EXPECT_NE(a_->Log().find("GET /lb/<public>/pipe-get/8 200"), std::string::npos) << a_->Log();
    EXPECT_NE(b_->Log().find("GET /lb/<public>/pipe-get/8 200"), std::string::npos) << b_->Log();
    EXPECT_EQ(Get(port, "/lb").status, 301);
    // A head over the proxy's buffers never reaches a service.
    EXPECT_EQ(Get(port, Own(7), {{"X-Big", std::string(16000, 'a')}}).status, 400);
    EXPECT_EQ(a_->Log().find("X-Big"), std::string::npos);
    RawSocket big(port);
    big.Send("GET " + Own(7) + " HTTP/1.1\r\nHost: lb\r\nContent-Length: 100000\r\n\r\n");
    std::string refused = big.ReadUntil("\r\n\r\n", 5s);
    EXPECT_EQ(TakeReply(refused).status, 413) << refused;
}

}  // namespace
}  // namespace lb::testing
