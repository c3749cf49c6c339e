#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/HttpBackend.h"

namespace qb {

// What the fake answers for a URL: a reply with a status and body, or a network error when networkError is set.
struct FakeHttpReply {
    int status = 200;
    std::string body;
    std::string networkError;

    static FakeHttpReply Ok(std::string body) { return {200, std::move(body), {}}; }
    static FakeHttpReply Status(int status, std::string body = {}) { return {status, std::move(body), {}}; }
    static FakeHttpReply NetworkError(std::string error) { return {0, {}, std::move(error)}; }
};

// An HTTP backend for tests and headless runs that answers from a table instead of the network. An exact URL wins
// over prefixes, a longer prefix over a shorter one; a URL matching nothing gets a 404. Requests finish after
// `latency` polls (1 by default: at the next Poll), and every requested URL is recorded in order.
class FakeHttpBackend : public HttpBackend {
public:
    ~FakeHttpBackend() override;

    void Answer(std::string url, FakeHttpReply reply);
    void AnswerPrefix(std::string prefix, FakeHttpReply reply);
    void SetLatency(int polls);

    const std::vector<std::string>& RequestedUrls() const { return requested_; }
    void ClearRequestedUrls() { requested_.clear(); }

    void Start(std::shared_ptr<HttpRequest> request) override;
    void Poll() override;

private:
    struct Waiting {
        std::shared_ptr<HttpRequest> request;
        int pollsLeft;
    };

    const FakeHttpReply* Find(const std::string& url) const;

    std::map<std::string, FakeHttpReply> exact_;
    std::map<std::string, FakeHttpReply> prefixes_;
    int latency_ = 1;
    std::vector<std::string> requested_;
    std::vector<Waiting> waiting_;
};

}  // namespace qb
