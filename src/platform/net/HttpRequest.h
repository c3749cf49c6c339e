#pragma once

#include <cstddef>
#include <string>

namespace qb {

class HttpBackend;

// One HTTP request (a GET, or a POST with a body), shared between the code that waits for it and the backend that
// carries it out. It ends either with a reply (any status; 400 and above count as an HTTP error) or with a network
// error (no reply at all).
class HttpRequest {
public:
    // maxBytes: the most of a reply's body (unpacked) the caller takes; a longer one fails the request as a network
    // error, "Reply larger than N bytes", and the backend stops reading it. 0: no limit.
    explicit HttpRequest(std::string url, std::size_t maxBytes = 0) : url_(std::move(url)), maxBytes_(maxBytes) {}
    // A POST of `body` with that content type.
    HttpRequest(std::string url, std::string body, std::string contentType, std::size_t maxBytes = 0)
        : url_(std::move(url)),
          maxBytes_(maxBytes),
          post_(true),
          body_(std::move(body)),
          contentType_(std::move(contentType)) {}

    const std::string& Url() const { return url_; }
    bool IsPost() const { return post_; }
    const std::string& Body() const { return body_; }
    const std::string& ContentType() const { return contentType_; }
    std::size_t MaxBytes() const { return maxBytes_; }
    bool TooLarge(std::size_t bytes) const { return maxBytes_ > 0 && bytes > maxBytes_; }
    std::string TooLargeError() const { return "Reply larger than " + std::to_string(maxBytes_) + " bytes"; }
    bool IsDone() const { return done_; }
    bool IsNetworkError() const { return done_ && status_ == 0; }
    bool IsHttpError() const { return status_ >= 400; }
    // The failure text: the network error, or the reply's status line for an HTTP error; empty otherwise.
    const std::string& Error() const { return error_; }
    // The reply's body (also for an HTTP error).
    const std::string& Text() const { return text_; }
    // The HTTP status, 0 until a reply came.
    int Status() const { return status_; }

private:
    friend class HttpBackend;

    std::string url_;
    std::size_t maxBytes_ = 0;
    bool post_ = false;
    std::string body_;
    std::string contentType_;
    bool done_ = false;
    int status_ = 0;
    std::string error_;
    std::string text_;
};

}  // namespace qb
