#include "RedisProcess.h"

#include <arpa/inet.h>
#include <hiredis/hiredis.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace lb::testing {

std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty()) continue;
        const std::string candidate = folder + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

int FreeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool ok = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    close(fd);
    return ok ? ntohs(address.sin_port) : 0;
}

RedisProcess::RedisProcess() {
    // Another process may take the free port between the look-up and redis-server's bind: try a few.
    for (int attempt = 0; attempt < 5 && port_ == 0; ++attempt) {
        const int port = FreeLoopbackPort();
        if (port != 0 && StartOn(port)) port_ = port;
    }
}

RedisProcess::~RedisProcess() {
    Stop();
}

bool RedisProcess::StartOn(int port) {
    const std::string binary = FindOnPath("redis-server");
    if (binary.empty() || dir_.path().empty()) return false;
    process_ = std::make_unique<Subprocess>(
        std::vector<std::string>{binary, "--port", std::to_string(port), "--bind", "127.0.0.1", "--save", "",
                                 "--appendonly", "no", "--dir", dir_.path().string(), "--logfile",
                                 dir_.File("redis.log"), "--daemonize", "no", "--protected-mode", "yes"},
        dir_.File("redis.out"), dir_.File("redis.err"));
    if (!process_->started()) return false;

    // Answers within a few seconds, or has exited (most likely: the port was taken).
    for (int i = 0; i < 500; ++i) {
        if (process_->Wait(std::chrono::milliseconds(0))) return false;
        redisContext* c = redisConnectWithTimeout("127.0.0.1", port, timeval{0, 200000});
        bool ready = false;
        if (c && !c->err) {
            // Ours, not another test's server that held the port while ours was failing to bind it.
            auto* reply = static_cast<redisReply*>(redisCommand(c, "INFO server"));
            ready = reply && reply->type == REDIS_REPLY_STRING &&
                    std::string(reply->str, reply->len).find("process_id:" + std::to_string(process_->pid()) + "\r") !=
                        std::string::npos;
            freeReplyObject(reply);
        }
        redisFree(c);
        if (ready) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Stop();
    return false;
}

void RedisProcess::Stop() {
    if (!process_) return;
    // SIGTERM makes redis-server exit within moments (nothing to save); the Subprocess kills it if it does not.
    if (!process_->Wait(std::chrono::milliseconds(0))) {
        kill(process_->pid(), SIGTERM);
        process_->Wait(std::chrono::seconds(3));
    }
    process_.reset();
}

std::string RedisProcess::Log() const {
    std::ifstream in(dir_.File("redis.log"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace lb::testing
