#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace lb {

// What one request may cost the service. A request over a limit is answered with its status (414, 431, 413) and
// its connection closed; one that takes too long is dropped.
struct HttpLimits {
    std::uint32_t headerBytes = 8192;  // the request line and header fields together
    std::size_t headerFields = 100;
    std::uint64_t bodyBytes = 4096;  // a GET carries no body; this much is read and dropped
    // The body of an upload the host takes (a run's record): read and kept, up to this much.
    std::uint64_t uploadBytes = 4 * 1024 * 1024;
    // The upload bodies held at once over all connections; an upload beyond it is answered 503.
    std::uint64_t uploadRoomBytes = 256 * 1024 * 1024;
    // From starting to wait for a request (on a new or a kept-alive connection) to having all of it, however
    // slowly its bytes come: so an idle or a trickling socket holds nothing for longer.
    std::chrono::milliseconds requestTime{10000};
    std::chrono::milliseconds writeTime{10000};  // to write one reply to a client that reads slowly
};

}  // namespace lb
