#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "net/HttpBackend.h"

struct emscripten_fetch_t;

namespace qb {

// HTTP GET through emscripten's fetch (the browser's own requests, so a server on another origin must allow the
// page's with CORS). The browser answers between frames; answers are held until the next Poll, where requests end
// as the engine wants them to.
class WebHttpBackend : public HttpBackend {
public:
    WebHttpBackend() = default;
    ~WebHttpBackend() override;

    void Start(std::shared_ptr<HttpRequest> request) override;
    void Poll() override;

private:
    struct Answer {
        std::shared_ptr<HttpRequest> request;
        int status = 0;  // 0: no reply
        std::string body, statusLine, error;
    };
    static void OnDone(emscripten_fetch_t* fetch);

    std::unordered_map<emscripten_fetch_t*, std::shared_ptr<HttpRequest>> running_;
    std::vector<Answer> answered_;
};

}  // namespace qb
