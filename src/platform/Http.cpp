#include "Http.h"

#include <curl/curl.h>

#include <vector>

#include "CurlHttpBackend.h"
#include "Network.h"

namespace qb {

namespace {

// Fails requests made while offline; they still finish in Poll like any other.
class UnreachableBackend : public HttpBackend {
public:
    void Start(std::shared_ptr<HttpRequest> request) override { waiting_.push_back(std::move(request)); }
    void Poll() override {
        std::vector<std::shared_ptr<HttpRequest>> failing;
        failing.swap(waiting_);
        for (const auto& request : failing)
            Fail(*request, Http::kUnreachableError);
    }

private:
    std::vector<std::shared_ptr<HttpRequest>> waiting_;
};

struct HttpState {
    UnreachableBackend unreachable;
    std::unique_ptr<HttpBackend> backend;  // created on the first request
};

HttpState& State() {
    static HttpState state;
    return state;
}

}  // namespace

std::shared_ptr<HttpRequest> Http::Get(std::string url) {
    HttpState& state = State();
    auto request = std::make_shared<HttpRequest>(std::move(url));
    if (Network::GetReachability() == Reachability::NotReachable) {
        state.unreachable.Start(request);
    } else {
        if (!state.backend) state.backend = std::make_unique<CurlHttpBackend>();
        state.backend->Start(request);
    }
    return request;
}

void Http::Poll() {
    HttpState& state = State();
    state.unreachable.Poll();
    if (state.backend) state.backend->Poll();
}

std::string Http::Escape(std::string_view text) {
    // curl measures the input with strlen when given length 0, so an empty view never reaches it.
    if (text.empty()) return {};
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (!escaped) return {};
    std::string result(escaped);
    curl_free(escaped);
    return result;
}

void Http::SetBackend(std::unique_ptr<HttpBackend> backend) {
    State().backend = std::move(backend);
}

}  // namespace qb
