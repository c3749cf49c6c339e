#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "HttpBackend.h"
#include "HttpRequest.h"

namespace qb {

// HTTP GET for the game, on the main thread and without threads: requests advance in Poll, which the engine calls
// once a frame. The backend is libcurl unless another one (a fake) is installed.
class Http {
public:
    static constexpr long kConnectTimeoutSeconds = 10;
    static constexpr long kTotalTimeoutSeconds = 30;
    static constexpr const char* kUnreachableError = "Cannot resolve destination host";

    // While the network is unreachable the request fails with kUnreachableError at the next Poll.
    static std::shared_ptr<HttpRequest> Get(std::string url);
    static void Poll();
    // Percent-encodes everything but letters, digits and -._~ (libcurl's escaping).
    static std::string Escape(std::string_view text);

    // Installs a backend; nullptr returns to libcurl. Requests still running on the old one end at once with the
    // network error "Request aborted".
    static void SetBackend(std::unique_ptr<HttpBackend> backend);
};

}  // namespace qb
