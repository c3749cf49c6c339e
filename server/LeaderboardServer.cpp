#include "LeaderboardServer.h"

#include <chrono>

namespace lb {

LeaderboardServer::LeaderboardServer(LeaderboardService& service, std::ostream& log) : service_(service), log_(log) {
    // A reply goes out in several writes (headers, body): without this, Nagle's algorithm holds the body back
    // until the client's delayed acknowledgement, some 40 ms a request.
    server_.set_tcp_nodelay(true);
    // Before httplib's router, which matches routes against the decoded path and would miss names holding a line
    // break: the service parses the raw target itself.
    server_.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        if (request.method != "GET") return httplib::Server::HandlerResponse::Unhandled;
        Reply reply;
        try {
            reply = service_.Handle(request.target);
        } catch (const std::exception& e) {
            {
                std::lock_guard lock(logMutex_);
                log_ << "store failed: " << e.what() << std::endl;
            }
            reply = Reply{503, "text/plain; charset=utf-8", "leaderboard unavailable\n"};
        }
        response.status = reply.status;
        response.set_header("Cache-Control", "no-store");
        response.set_content(reply.body, reply.contentType.c_str());
        return httplib::Server::HandlerResponse::Handled;
    });
    server_.set_logger(
        [this](const httplib::Request& request, const httplib::Response& response) { Log(request, response); });
}

LeaderboardServer::~LeaderboardServer() {
    Stop();
    if (thread_.joinable()) thread_.join();
}

int LeaderboardServer::Bind(const std::string& host, int port) {
    if (port == 0) return server_.bind_to_any_port(host);
    return server_.bind_to_port(host, port) ? port : -1;
}

void LeaderboardServer::Run() {
    server_.listen_after_bind();
}

void LeaderboardServer::Start() {
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Until the accept loop runs, Stop() would have nothing to stop; wait for it (bounded: it starts at once).
    for (int i = 0; i < 5000 && !server_.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void LeaderboardServer::Stop() {
    server_.stop();
}

bool LeaderboardServer::running() const {
    return server_.is_running();
}

void LeaderboardServer::Log(const httplib::Request& request, const httplib::Response& response) {
    const std::string target = service_.MaskCodes(request.target);
    std::lock_guard lock(logMutex_);
    log_ << request.remote_addr << " " << request.method << " " << target << " " << response.status << " "
         << response.body.size() << std::endl;
}

}  // namespace lb
