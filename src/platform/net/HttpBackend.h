#pragma once

#include <memory>
#include <string>

#include "net/HttpRequest.h"

namespace qb {

// Carries out the requests Http hands it. Start must not finish a request itself; requests finish inside Poll, which
// the engine calls once a frame on the main thread, so callers always see a request running for at least one frame.
class HttpBackend {
public:
    virtual ~HttpBackend() = default;
    virtual void Start(std::shared_ptr<HttpRequest> request) = 0;
    virtual void Poll() = 0;

protected:
    // A reply arrived. statusLine (e.g. "HTTP/1.1 404 Not Found") becomes the error text of an HTTP error.
    static void Complete(HttpRequest& request, int status, std::string body, std::string statusLine = {}) {
        if (request.TooLarge(body.size())) {
            Fail(request, request.TooLargeError());
            return;
        }
        request.status_ = status;
        request.text_ = std::move(body);
        if (status >= 400) request.error_ = statusLine.empty() ? "HTTP error " + std::to_string(status) : statusLine;
        request.done_ = true;
    }
    // No reply: the request failed on the way.
    static void Fail(HttpRequest& request, std::string error) {
        request.status_ = 0;
        request.error_ = std::move(error);
        request.done_ = true;
    }
};

}  // namespace qb
