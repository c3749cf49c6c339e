#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>

namespace lb::testing {

// A plain TCP client on loopback, for what an HTTP client library would not send: half requests, pipelines,
// oversized heads. Closed by the destructor.
class RawSocket {
public:
    explicit RawSocket(int port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~RawSocket() {
        if (fd_ >= 0) close(fd_);
    }
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;

    bool connected() const { return fd_ >= 0; }

    // Sends all of `bytes` unless the peer stops taking them; false then.
    bool Send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t sent = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    // What the peer sends until `marker` is in it, it closes, or `limit` passes.
    std::string ReadUntil(std::string_view marker, std::chrono::milliseconds limit) {
        std::string bytes;
        const auto end = std::chrono::steady_clock::now() + limit;
        while (bytes.find(marker) == std::string::npos && WaitReadable(end)) {
            char chunk[65536];
            const ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
            if (got <= 0) break;
            bytes.append(chunk, static_cast<std::size_t>(got));
        }
        return bytes;
    }

    // Everything the peer sends until it closes, or until `limit` passes without its closing.
    struct Received {
        std::string bytes;
        bool closed = false;
    };
    Received ReadUntilClosed(std::chrono::milliseconds limit) {
        Received r;
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (!WaitReadable(end)) break;
            char chunk[65536];
            const ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
            if (got <= 0) {
                r.closed = true;
                break;
            }
            r.bytes.append(chunk, static_cast<std::size_t>(got));
        }
        return r;
    }

    // Waits until there is something to read (or the end of the stream) or `end` comes; true for the former.
    bool WaitReadable(std::chrono::steady_clock::time_point end) const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd p{fd_, POLLIN, 0};
        return poll(&p, 1, static_cast<int>(std::max<long long>(0, left.count()))) > 0;
    }

private:
    int fd_ = -1;
};

// Raises the soft limit on open files to the hard one; returns the limit then in force.
inline std::size_t RaiseFileLimit() {
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0) return 0;
    if (files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
        getrlimit(RLIMIT_NOFILE, &files);
    }
    return static_cast<std::size_t>(files.rlim_cur);
}

// One HTTP/1.1 reply taken off the front of `bytes` (a Content-Length body, none for a HEAD); status 0 when there
// is none.
struct RawReply {
    int status = 0;
    std::string head, body;
};
inline RawReply TakeReply(std::string& bytes, bool head = false) {
    RawReply r;
    const std::size_t end = bytes.find("\r\n\r\n");
    if (end == std::string::npos || !bytes.starts_with("HTTP/1.")) return r;
    r.head = bytes.substr(0, end + 2);
    r.status = std::stoi(bytes.substr(9, 3));
    std::size_t length = 0;
    for (const std::string_view field : {"\r\nContent-Length: ", "\r\ncontent-length: "})
        if (const std::size_t at = r.head.find(field); at != std::string::npos)
            length = std::stoul(r.head.substr(at + field.size()));
    if (head) length = 0;
    r.body = bytes.substr(end + 4, length);
    bytes.erase(0, std::min(bytes.size(), end + 4 + length));
    return r;
}

}  // namespace lb::testing
