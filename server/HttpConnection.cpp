#include "HttpConnection.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

namespace lb {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;

namespace {

bool IsParseError(const beast::error_code& ec) {
    return ec.category() == http::make_error_code(http::error::bad_target).category();
}

std::string RemoteOf(const net::ip::tcp::socket& socket) {
    beast::error_code ec;
    const auto endpoint = socket.remote_endpoint(ec);
    return ec ? std::string("-") : endpoint.address().to_string();
}

}  // namespace

HttpConnection::HttpConnection(net::ip::tcp::socket socket, Host& host, const HttpLimits& limits, UploadRoom& room)
    // Room for a whole head and what follows it when requests come pipelined; the parser takes its bytes out as
    // it goes, so only a head over the limit can fill it.
    : stream_(std::move(socket)), buffer_(limits.headerBytes + 4096), host_(host), limits_(limits), room_(room) {
    request_.remote = RemoteOf(stream_.socket());
}

void HttpConnection::Start() {
    net::dispatch(stream_.get_executor(), beast::bind_front_handler(&HttpConnection::Read, shared_from_this()));
}

void HttpConnection::Shutdown() {
    net::post(stream_.get_executor(), [self = shared_from_this()] {
        self->closing_ = true;
        if (!self->answering_) self->Finish();
    });
}

void HttpConnection::Close() {
    net::post(stream_.get_executor(), [self = shared_from_this()] { self->Finish(); });
}

void HttpConnection::Read() {
    if (closing_ || finished_) return Finish();
    parser_.emplace(
        limits_.headerBytes, limits_.headerFields, limits_.bodyBytes, limits_.uploadBytes,
        [this](std::string_view method, std::string_view target) { return host_.TakesUpload(method, target); }, &room_);
    request_ = HttpRequest{request_.remote, "", "", "", "", "", ""};
    // One deadline for the whole request, not per read: a byte now and then does not keep a socket open.
    stream_.expires_after(limits_.requestTime);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](error_code ec, std::size_t) { self->OnRead(ec); });
}

void HttpConnection::OnRead(error_code ec) {
    if (finished_) return;
    RequestParser& parser = *parser_;
    request_.method = parser.method();
    request_.target = parser.target();
    if (ec) {
        if (ec == http::error::header_limit || ec == http::error::buffer_overflow) {
            if (!parser.startLineRead()) return Refuse(414, "request line too long\n");
            if (!parser.is_header_done())
                return Refuse(431, parser.tooManyFields() ? "too many header fields\n" : "header too large\n");
            return Refuse(413, "body too large\n");
        }
        if (ec == http::error::body_limit && parser.noRoom())
            return Refuse(503, "busy: too many uploads at once, try again later\n");
        if (ec == http::error::body_limit) return Refuse(413, "body too large\n");
        if (ec == beast::error::timeout) {
            // Half a request at the deadline: a client too slow to serve. Nothing is written to it.
            if (parser.got_some()) host_.Served(request_, 408, 0);
            return Finish();
        }
        if (IsParseError(ec) && ec != http::error::end_of_stream && ec != http::error::partial_message)
            return Refuse(400, "malformed request\n");
        return Finish();  // the client closed, or the socket failed
    }

    version_ = parser.version();
    keepAlive_ = parser.keep_alive();
    head_ = request_.method == "HEAD";
    request_.origin = parser.origin();
    request_.acceptEncoding = parser.acceptEncoding();
    request_.requestedMethod = parser.requestedMethod();
    request_.body = std::move(parser.body());
    answering_ = true;
    stream_.expires_never();  // the host may take its time; the client is not being read meanwhile
    auto self = shared_from_this();
    host_.Answer(request_, [self](HttpAnswer answer) {
        net::post(self->stream_.get_executor(),
                  [self, answer = std::move(answer)]() mutable { self->Respond(std::move(answer)); });
    });
}

void HttpConnection::Refuse(int status, std::string text) {
    closing_ = true;
    keepAlive_ = false;
    head_ = false;
    answering_ = true;
    HttpAnswer answer;
    answer.status = status;
    answer.body = std::move(text);
    Respond(std::move(answer));
}

void HttpConnection::Respond(HttpAnswer answer) {
    if (finished_) return;
    // The request is done with: the room its body took is free before the client can see the reply.
    if (parser_) parser_->ReleaseRoom();
    const bool keepAlive = keepAlive_ && !closing_;
    const auto fill = [&](auto& response) {
        response.version(version_);
        response.result(static_cast<unsigned>(answer.status));
        response.set(http::field::content_type, answer.contentType);
        for (const auto& [name, value] : answer.headers)
            response.set(name, value);
        response.keep_alive(keepAlive);
    };
    const std::uint64_t size = answer.file ? answer.file->size() : answer.body.size();
    if (head_ || answer.status == 204 || answer.status == 304) {
        http::response<http::empty_body> response;
        fill(response);
        if (answer.status != 204 && answer.status != 304) response.content_length(size);
        return Send(std::move(response), answer.status, 0);
    }
    if (answer.file) {
        http::response<http::file_body> response;
        fill(response);
        response.body() = std::move(*answer.file);
        response.prepare_payload();
        return Send(std::move(response), answer.status, size);
    }
    http::response<http::string_body> response;
    fill(response);
    response.body() = std::move(answer.body);
    response.prepare_payload();
    Send(std::move(response), answer.status, size);
}

template <class Body>
void HttpConnection::Send(http::response<Body>&& response, int status, std::uint64_t bytes) {
    auto reply = std::make_shared<http::response<Body>>(std::move(response));
    reply_ = reply;
    const bool close = !reply->keep_alive();
    stream_.expires_after(limits_.writeTime);
    http::async_write(stream_, *reply, [self = shared_from_this(), close, status, bytes](error_code ec, std::size_t) {
        self->OnWritten(ec, close, status, bytes);
    });
}

void HttpConnection::OnWritten(error_code ec, bool close, int status, std::uint64_t bytes) {
    reply_.reset();
    answering_ = false;
    host_.Served(request_, status, ec ? 0 : bytes);
    if (ec) return Finish();
    if (close || closing_) return Linger();
    Read();
}

void HttpConnection::Linger() {
    // Closing a socket with unread bytes in it resets the connection, and the client may lose the reply before it
    // has read it: end our side, then read what the client still sends, for a moment and a few kilobytes at most.
    error_code ignored;
    stream_.socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
    stream_.expires_after(kLinger);
    lingered_ = 0;
    LingerRead();
}

void HttpConnection::LingerRead() {
    stream_.async_read_some(net::buffer(scratch_), [self = shared_from_this()](error_code ec, std::size_t n) {
        self->lingered_ += n;
        if (ec || self->finished_ || self->lingered_ > kLingerBytes) return self->Finish();
        self->LingerRead();
    });
}

void HttpConnection::Finish() {
    if (finished_) return;
    finished_ = true;
    error_code ignored;
    stream_.socket().close(ignored);
    host_.Closed(*this);
}

}  // namespace lb
