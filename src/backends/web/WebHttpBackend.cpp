#include "WebHttpBackend.h"

#include <emscripten/fetch.h>

#include <cstring>

#include "net/Http.h"

namespace qb {

WebHttpBackend::~WebHttpBackend() {
    for (auto& [fetch, request] : running_) {
        fetch->userData = nullptr;
        emscripten_fetch_close(fetch);
        Fail(*request, "Request aborted");
    }
}

void WebHttpBackend::Start(std::shared_ptr<HttpRequest> request) {
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    // The request keeps its body and the field list's strings for as long as the fetch runs.
    const HttpRequest& r = *request;
    std::strcpy(attr.requestMethod, r.IsPost() ? "POST" : "GET");
    const char* headers[] = {"Content-Type", r.ContentType().c_str(), nullptr};
    if (r.IsPost()) {
        attr.requestData = r.Body().data();
        attr.requestDataSize = r.Body().size();
        attr.requestHeaders = headers;
    }
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(Http::kTotalTimeoutSeconds * 1000);
    attr.userData = this;
    attr.onsuccess = &WebHttpBackend::OnDone;
    attr.onerror = &WebHttpBackend::OnDone;
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, request->Url().c_str());
    if (!fetch) {
        answered_.push_back({std::move(request), 0, {}, {}, "Cannot start the request"});
        return;
    }
    running_[fetch] = std::move(request);
}

// Success and failure alike: a status of 0 means the browser got no reply.
// A fetch that the destructor closes in flight comes here with no owner; the close frees it.
void WebHttpBackend::OnDone(emscripten_fetch_t* fetch) {
    auto* self = static_cast<WebHttpBackend*>(fetch->userData);
    if (!self) return;
    auto it = self->running_.find(fetch);
    if (it != self->running_.end()) {
        Answer answer{std::move(it->second), fetch->status, {}, {}, {}};
        if (fetch->data && fetch->numBytes) answer.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        if (answer.status) {
            answer.statusLine = "HTTP " + std::to_string(answer.status) + " " + fetch->statusText;
        } else {
            // The browser says no more than that (its status text is left over from elsewhere).
            answer.error = "Cannot reach " + answer.request->Url() + " (no reply: network, CORS or time-out)";
        }
        self->answered_.push_back(std::move(answer));
        self->running_.erase(it);
    }
    emscripten_fetch_close(fetch);
}

void WebHttpBackend::Poll() {
    std::vector<Answer> answers;
    answers.swap(answered_);
    for (Answer& a : answers) {
        if (a.status)
            Complete(*a.request, a.status, std::move(a.body), a.statusLine);
        else
            Fail(*a.request, a.error);
    }
}

}  // namespace qb
