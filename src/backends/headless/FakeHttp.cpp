#include "FakeHttp.h"

#include <algorithm>

namespace qb {

FakeHttpBackend::~FakeHttpBackend() {
    for (const Waiting& waiting : waiting_)
        Fail(*waiting.request, "Request aborted");
}

void FakeHttpBackend::Answer(std::string url, FakeHttpReply reply) {
    exact_[std::move(url)] = std::move(reply);
}

void FakeHttpBackend::AnswerPrefix(std::string prefix, FakeHttpReply reply) {
    prefixes_[std::move(prefix)] = std::move(reply);
}

void FakeHttpBackend::SetLatency(int polls) {
    latency_ = std::max(polls, 1);
}

void FakeHttpBackend::Start(std::shared_ptr<HttpRequest> request) {
    requested_.push_back(request->Url());
    waiting_.push_back({std::move(request), latency_});
}

void FakeHttpBackend::Poll() {
    std::vector<std::shared_ptr<HttpRequest>> due;
    std::erase_if(waiting_, [&due](Waiting& waiting) {
        if (--waiting.pollsLeft > 0) return false;
        due.push_back(std::move(waiting.request));
        return true;
    });
    for (const auto& request : due) {
        const FakeHttpReply* reply = Find(request->Url());
        if (!reply) {
            Complete(*request, 404, "Not Found", "HTTP/1.1 404 Not Found");
        } else if (!reply->networkError.empty()) {
            Fail(*request, reply->networkError);
        } else {
            Complete(*request, reply->status, reply->body);
        }
    }
}

const FakeHttpReply* FakeHttpBackend::Find(const std::string& url) const {
    if (const auto it = exact_.find(url); it != exact_.end()) return &it->second;
    const FakeHttpReply* best = nullptr;
    std::size_t bestLength = 0;
    for (const auto& [prefix, reply] : prefixes_) {
        if (url.starts_with(prefix) && (!best || prefix.size() > bestLength)) {
            best = &reply;
            bestLength = prefix.size();
        }
    }
    return best;
}

}  // namespace qb
