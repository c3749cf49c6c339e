#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/file_body.hpp>
#include <boost/beast/http/message.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "HttpLimits.h"
#include "RequestParser.h"
#include "UploadRoom.h"

namespace lb {

// One request as its connection read it.
struct HttpRequest {
    std::string remote;  // the client's address
    std::string method;
    std::string target;           // path and query, still escaped
    std::string origin;           // the Origin field, if any
    std::string requestedMethod;  // a preflight's Access-Control-Request-Method
    std::string acceptEncoding;   // the Accept-Encoding field, if any
    std::string body;             // an upload's, when the host takes it
};

// The answer to one request: a text body or an opened file.
struct HttpAnswer {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<boost::beast::http::file_body::value_type> file;  // sent instead of `body`
};

// One client's socket. Reads a request at a time within the limits, has its host answer it away from the I/O
// threads, writes the reply, and reads the next: pipelined requests are answered in the order they came.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    class Host {
    public:
        virtual ~Host() = default;
        // Works the answer out elsewhere and calls `done` with it, from any thread.
        virtual void Answer(HttpRequest request, std::function<void(HttpAnswer)> done) = 0;
        // Once the reply is out (or the request refused): one log line.
        virtual void Served(const HttpRequest& request, int status, std::uint64_t bytes) = 0;
        // Called once, when the socket is closed.
        virtual void Closed(HttpConnection& connection) = 0;
        // Whether the body of this request is kept for the answer, up to HttpLimits::uploadBytes.
        virtual bool TakesUpload(std::string_view method, std::string_view target) const = 0;
    };

    HttpConnection(boost::asio::ip::tcp::socket socket, Host& host, const HttpLimits& limits, UploadRoom& room);
    void Start();
    // From any thread: close at once while waiting for a request, or right after the reply being worked on.
    void Shutdown();
    // From any thread: close now, whatever is going on.
    void Close();

private:
    using error_code = boost::beast::error_code;

    void Read();
    void OnRead(error_code ec);
    void Refuse(int status, std::string text);
    void Respond(HttpAnswer answer);
    template <class Body>
    void Send(boost::beast::http::response<Body>&& response, int status, std::uint64_t bytes);
    void OnWritten(error_code ec, bool close, int status, std::uint64_t bytes);
    void Linger();
    void LingerRead();
    void Finish();

    static constexpr std::chrono::milliseconds kLinger{1000};
    static constexpr std::size_t kLingerBytes = 64 * 1024;

    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    Host& host_;
    HttpLimits limits_;
    UploadRoom& room_;
    std::optional<RequestParser> parser_;
    HttpRequest request_;
    unsigned version_ = 11;
    bool head_ = false;
    bool keepAlive_ = false;
    bool answering_ = false;  // a request is with the host or its reply being written
    bool closing_ = false;
    bool finished_ = false;
    std::shared_ptr<void> reply_;  // the reply being written, kept alive until it is out
    std::array<char, 4096> scratch_{};
    std::size_t lingered_ = 0;
};

}  // namespace lb
