#include "LeaderboardServer.h"

#include <sys/resource.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "HttpConnection.h"
#include "WebFolder.h"

namespace lb {

namespace net = boost::asio;
using tcp = net::ip::tcp;
using error_code = boost::system::error_code;

namespace {

// Descriptors kept back from connections: the store's files and connections, files being served, the log.
constexpr std::size_t kReservedFiles = 64;

std::size_t ConnectionLimit() {
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY) return 10000;
    return std::max<std::size_t>(16, static_cast<std::size_t>(files.rlim_cur) - kReservedFiles);
}

std::string_view PathOf(std::string_view target) {
    return target.substr(0, target.find_first_of("?#"));
}

bool HasHeader(const std::vector<std::pair<std::string, std::string>>& headers, std::string_view name) {
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return h.first == name; });
}

}  // namespace

struct LeaderboardServer::Core final : HttpConnection::Host {
    Core(LeaderboardService& service, std::ostream& log, Options options)
        : service(service),
          log(log),
          options(std::move(options)),
          maxConnections(this->options.maxConnections ? this->options.maxConnections : ConnectionLimit()),
          pool(static_cast<std::size_t>(std::max(1, this->options.workers))) {
        if (!this->options.webFolder.empty()) web.emplace(this->options.webFolder);
    }

    void Accept();
    void BeginStop();
    HttpAnswer Route(const HttpRequest& request);
    void AllowOrigin(const HttpRequest& request, HttpAnswer& answer) const;
    void Line(const std::string& text);

    void Answer(HttpRequest request, std::function<void(HttpAnswer)> done) override;
    void Served(const HttpRequest& request, int status, std::uint64_t bytes) override;
    void Closed(HttpConnection& connection) override;
    bool TakesUpload(std::string_view method, std::string_view target) const override {
        return LeaderboardService::TakesRecord(method, target);
    }

    LeaderboardService& service;
    std::ostream& log;
    const Options options;
    std::optional<WebFolder> web;

    // Declared before what uses it, so it is destroyed last.
    net::io_context io;
    // The acceptor, its timers and the stopping sequence share one strand.
    net::strand<net::io_context::executor_type> control = net::make_strand(io);
    tcp::acceptor acceptor{control};
    net::steady_timer retry{control};
    net::steady_timer grace{control};

    const std::size_t maxConnections;
    UploadRoom uploads{options.limits.uploadRoomBytes};
    std::mutex mutex;  // the connections and the log
    std::unordered_map<HttpConnection*, std::weak_ptr<HttpConnection>> connections;
    bool stopping = false;       // on the control strand
    bool acceptFailing = false;  // on the control strand: said once until an accept succeeds again
    std::atomic<bool> running{false};
    std::atomic<bool> clean{true};
    std::atomic<int> busy{0};  // jobs with the workers
    std::thread thread;        // Start()'s
    // Last, so it is destroyed first: its jobs finish while everything they use still exists.
    net::thread_pool pool;
};

void LeaderboardServer::Core::Accept() {
    acceptor.async_accept(net::make_strand(io), [this](error_code ec, tcp::socket socket) {
        if (stopping) return;
        if (ec) {
            if (ec == net::error::operation_aborted) return;
            // Out of descriptors, most likely: accepting again at once would only spin. Connections end by their
            // deadlines and free some.
            if (!acceptFailing) Line("accept failed: " + ec.message() + "; trying again every 100 ms");
            acceptFailing = true;
            retry.expires_after(std::chrono::milliseconds(100));
            retry.async_wait([this](error_code waited) {
                if (!waited && !stopping) Accept();
            });
            return;
        }
        acceptFailing = false;
        error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        std::shared_ptr<HttpConnection> connection;
        {
            std::lock_guard lock(mutex);
            if (connections.size() < maxConnections) {
                connection = std::make_shared<HttpConnection>(std::move(socket), *this, options.limits, uploads);
                connections.emplace(connection.get(), connection);
            }
        }
        if (connection) connection->Start();  // else the socket closes here: full
        Accept();
    });
}

void LeaderboardServer::Core::BeginStop() {
    if (stopping) return;
    stopping = true;
    error_code ignored;
    acceptor.close(ignored);
    retry.cancel();
    std::vector<std::shared_ptr<HttpConnection>> open;
    {
        std::lock_guard lock(mutex);
        for (const auto& [key, weak] : connections)
            if (auto connection = weak.lock()) open.push_back(std::move(connection));
    }
    if (open.empty() && busy == 0) return;
    for (const auto& connection : open)
        connection->Shutdown();
    grace.expires_after(options.stopGrace);
    grace.async_wait([this](error_code ec) {
        if (ec) return;  // every connection ended in time
        std::vector<std::shared_ptr<HttpConnection>> left;
        {
            std::lock_guard lock(mutex);
            for (const auto& [key, weak] : connections)
                if (auto connection = weak.lock()) left.push_back(std::move(connection));
        }
        for (const auto& connection : left)
            connection->Close();
        if (busy > 0) {
            clean = false;
            io.stop();  // a worker is stuck in a call; what it holds is left to the process's end
        }
    });
}

void LeaderboardServer::Core::Answer(HttpRequest request, std::function<void(HttpAnswer)> done) {
    ++busy;
    net::post(pool,
              [this, request = std::move(request), done = std::move(done), work = net::make_work_guard(io)]() mutable {
                  HttpAnswer answer = Route(request);
                  --busy;
                  done(std::move(answer));
              });
}

HttpAnswer LeaderboardServer::Core::Route(const HttpRequest& request) {
    HttpAnswer answer;
    const std::string_view path = PathOf(request.target);
    const bool board = path == "/lb" || path.starts_with(LeaderboardService::kBasePath);
    const bool read = request.method == "GET" || request.method == "HEAD";
    const bool upload = LeaderboardService::TakesRecord(request.method, request.target);
    if (!read && !upload && !(board && request.method == "OPTIONS")) {
        answer.status = 405;
        answer.body = "only GET and HEAD\n";
        answer.headers.emplace_back("Allow", board ? "GET, HEAD, OPTIONS" : "GET, HEAD");
        return answer;
    }
    if (board) {
        if (request.method == "OPTIONS") {
            // A preflight: the board is read and written with plain GETs, which need none, but answer it.
            answer.status = 204;
            answer.headers.emplace_back("Access-Control-Allow-Methods", "GET, HEAD");
            answer.headers.emplace_back("Access-Control-Max-Age", "86400");
        } else {
            Reply reply;
            try {
                reply = upload ? service.Post(request.target, request.body) : service.Handle(request.target);
            } catch (const std::exception& e) {
                Line(std::string("store failed: ") + e.what());
                reply = Reply{503, "text/plain; charset=utf-8", "leaderboard unavailable\n", {}};
            }
            answer.status = reply.status;
            answer.contentType = std::move(reply.contentType);
            answer.body = std::move(reply.body);
            answer.headers = std::move(reply.headers);
            if (!HasHeader(answer.headers, "Cache-Control")) answer.headers.emplace_back("Cache-Control", "no-store");
        }
        AllowOrigin(request, answer);
        return answer;
    }
    if (web) {
        if (const auto file = web->Find(path, WebFolder::TakesGzip(request.acceptEncoding))) {
            boost::beast::http::file_body::value_type body;
            boost::beast::error_code ec;
            body.open(file->path.c_str(), boost::beast::file_mode::scan, ec);
            if (!ec) {
                answer.contentType = file->contentType;
                answer.file = std::move(body);
                answer.headers.emplace_back("Cache-Control", "no-cache");
                // The build keeps gzip copies of the files that compress: sent to the browsers that take them.
                answer.headers.emplace_back("Vary", "Accept-Encoding");
                if (file->gzip) answer.headers.emplace_back("Content-Encoding", "gzip");
                // The game's page reads it and uses this board: the top list works with nothing set.
                answer.headers.emplace_back("Quobble-Leaderboard", std::string(LeaderboardService::kBasePath));
                return answer;
            }
        }
        answer.status = 404;
        answer.body = "no such file\n";
        return answer;
    }
    answer.status = 404;
    answer.body = "unknown path\n";
    return answer;
}

void LeaderboardServer::Core::AllowOrigin(const HttpRequest& request, HttpAnswer& answer) const {
    const auto& allowed = options.allowedOrigins;
    if (allowed.empty()) return;
    if (std::find(allowed.begin(), allowed.end(), "*") != allowed.end()) {
        answer.headers.emplace_back("Access-Control-Allow-Origin", "*");
        return;
    }
    answer.headers.emplace_back("Vary", "Origin");
    if (!request.origin.empty() && std::find(allowed.begin(), allowed.end(), request.origin) != allowed.end())
        answer.headers.emplace_back("Access-Control-Allow-Origin", request.origin);
}

void LeaderboardServer::Core::Served(const HttpRequest& request, int status, std::uint64_t bytes) {
    const std::string method = request.method.empty() ? "-" : request.method;
    const std::string target = request.target.empty() ? "-" : service.MaskCodes(request.target);
    Line(request.remote + " " + method + " " + target + " " + std::to_string(status) + " " + std::to_string(bytes));
}

void LeaderboardServer::Core::Closed(HttpConnection& connection) {
    bool last = false;
    {
        std::lock_guard lock(mutex);
        connections.erase(&connection);
        last = connections.empty();
    }
    if (last)
        net::post(control, [this] {
            if (stopping && busy == 0) grace.cancel();
        });
}

void LeaderboardServer::Core::Line(const std::string& text) {
    std::lock_guard lock(mutex);
    log << text << std::endl;
}

LeaderboardServer::LeaderboardServer(LeaderboardService& service, std::ostream& log)
    : LeaderboardServer(service, log, Options{}) {}

LeaderboardServer::LeaderboardServer(LeaderboardService& service, std::ostream& log, Options options)
    : core_(std::make_unique<Core>(service, log, std::move(options))) {}

LeaderboardServer::~LeaderboardServer() {
    Stop();
    if (core_->thread.joinable()) core_->thread.join();
}

int LeaderboardServer::Bind(const std::string& host, int port) {
    error_code ec;
    tcp::resolver resolver(core_->io);
    const auto found = resolver.resolve(host, std::to_string(port), tcp::resolver::passive, ec);
    if (ec || found.empty()) return -1;
    const tcp::endpoint endpoint = *found.begin();
    auto& acceptor = core_->acceptor;
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec) {
        error_code ignored;
        acceptor.close(ignored);
        return -1;
    }
    return acceptor.local_endpoint().port();
}

bool LeaderboardServer::Run() {
    Core& core = *core_;
    if (!core.acceptor.is_open()) return true;
    core.running = true;
    net::post(core.control, [&core] { core.Accept(); });
    std::vector<std::thread> more;
    for (int i = 1; i < core.options.ioThreads; ++i)
        more.emplace_back([&core] { core.io.run(); });
    core.io.run();
    for (auto& t : more)
        t.join();
    core.running = false;
    return core.clean;
}

void LeaderboardServer::Start() {
    core_->thread = std::thread([this] { Run(); });
}

void LeaderboardServer::Stop() {
    Core& core = *core_;
    net::post(core.control, [&core] { core.BeginStop(); });
}

bool LeaderboardServer::running() const {
    return core_->running;
}

bool LeaderboardServer::webFolderUsable() const {
    return !core_->web || core_->web->usable();
}

}  // namespace lb
