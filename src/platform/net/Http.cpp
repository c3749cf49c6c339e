#include "net/Http.h"

#include <vector>

#include "net/Network.h"
#include "record/RunLog.h"

namespace qb {

namespace {

// Fails every request at the next Poll with one error: what runs while offline, and before the application has
// chosen a backend.
class FailingBackend : public HttpBackend {
public:
    explicit FailingBackend(const char* error) : error_(error) {}
    void Start(std::shared_ptr<HttpRequest> request) override { waiting_.push_back(std::move(request)); }
    void Poll() override {
        std::vector<std::shared_ptr<HttpRequest>> failing;
        // Empties waiting_ before failing anything, so each request is failed once and released
        // when this call returns.
        failing.swap(waiting_);
        for (const auto& request : failing)
            Fail(*request, error_);
    }

private:
    const char* error_;
    std::vector<std::shared_ptr<HttpRequest>> waiting_;
};

struct HttpState {
    FailingBackend unreachable{Http::kUnreachableError};
    FailingBackend none{Http::kNoBackendError};
    std::unique_ptr<HttpBackend> backend;
    // The backend's requests a run's record waits on, with their numbers in it.
    std::vector<std::pair<std::shared_ptr<HttpRequest>, std::int64_t>> recorded;
};

HttpState& State() {
    static HttpState state;
    return state;
}

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

void Send(const std::shared_ptr<HttpRequest>& request) {
    HttpState& state = State();
    if (Network::GetReachability() == Reachability::NotReachable) {
        state.unreachable.Start(request);
    } else if (state.backend) {
        // What the backend answers is news from outside, which a run's record keeps.
        if (const std::int64_t number = RunLog::HttpStarted(request->Url()); number >= 0)
            state.recorded.emplace_back(request, number);
        state.backend->Start(request);
    } else {
        state.none.Start(request);
    }
}

}  // namespace

std::shared_ptr<HttpRequest> Http::Get(std::string url, std::size_t maxBytes) {
    auto request = std::make_shared<HttpRequest>(std::move(url), maxBytes);
    Send(request);
    return request;
}

std::shared_ptr<HttpRequest> Http::Post(std::string url, std::string body, std::string contentType,
                                        std::size_t maxBytes) {
    auto request = std::make_shared<HttpRequest>(std::move(url), std::move(body), std::move(contentType), maxBytes);
    Send(request);
    return request;
}

void Http::Poll() {
    HttpState& state = State();
    state.unreachable.Poll();
    state.none.Poll();
    if (state.backend) state.backend->Poll();
    std::erase_if(state.recorded, [](const auto& entry) {
        if (!entry.first->IsDone()) return false;
        RunLog::HttpDone(entry.second, *entry.first);
        return true;
    });
}

std::string Http::Escape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could be negative and
        // index outside kHex. Byte 0xC3 splits into 12 and 3 and becomes %C3; a space, 0x20,
        // becomes %20.
        const auto c = static_cast<unsigned char>(ch);
        if (Unreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

void Http::SetBackend(std::unique_ptr<HttpBackend> backend) {
    State().recorded.clear();
    State().backend = std::move(backend);
}

}  // namespace qb
