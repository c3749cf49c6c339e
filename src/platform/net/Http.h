#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "net/HttpBackend.h"
#include "net/HttpRequest.h"

namespace qb {

// HTTP GET (and POST) for the game, on the main thread and without threads: requests advance in Poll, which the engine
// calls once a frame. The application installs the backend (libcurl on the desktop, a fake in tests); without one every
// request fails with kNoBackendError.
class Http {
public:
    static constexpr long kConnectTimeoutSeconds = 10;
    static constexpr long kTotalTimeoutSeconds = 30;
    static constexpr const char* kUnreachableError = "Cannot resolve destination host";
    static constexpr const char* kNoBackendError = "No network backend";

    // While the network is unreachable the request fails with kUnreachableError at the next Poll.
    // maxBytes: see HttpRequest (0: any length).
    static std::shared_ptr<HttpRequest> Get(std::string url, std::size_t maxBytes = 0);
    // The same for a POST of `body`.
    static std::shared_ptr<HttpRequest> Post(std::string url, std::string body, std::string contentType,
                                             std::size_t maxBytes = 0);
    static void Poll();
    // Percent-encodes every byte but letters, digits and -._~, in upper-case hex (as libcurl escapes).
    static std::string Escape(std::string_view text);

    // Installs a backend; nullptr removes it. Requests still running on the old one end at once with the network
    // error "Request aborted".
    static void SetBackend(std::unique_ptr<HttpBackend> backend);
};

}  // namespace qb
