#include "CurlHttpBackend.h"

#include <curl/curl.h>

#include "net/Http.h"

namespace qb {

struct CurlHttpBackend::Transfer {
    ~Transfer() {
        if (headers) curl_slist_free_all(headers);
    }
    std::shared_ptr<HttpRequest> request;
    curl_slist* headers = nullptr;
    std::string body;
    std::string statusLine;  // of the last response, after any redirects
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};
};

namespace {

size_t ReadHeader(char* data, size_t size, size_t count, void* user) {
    std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) {
            line.remove_suffix(1);
        }
        *static_cast<std::string*>(user) = line;
    }
    return size * count;
}

}  // namespace

CurlHttpBackend::CurlHttpBackend() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
}

CurlHttpBackend::~CurlHttpBackend() {
    auto* multi = static_cast<CURLM*>(multi_);
    for (auto& [easy, transfer] : transfers_) {
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        // Whoever still waits sees the request end rather than hang.
        Fail(*transfer->request, "Request aborted");
    }
    transfers_.clear();
    for (const auto& request : unstarted_)
        Fail(*request, "Request aborted");
    curl_multi_cleanup(multi);
    curl_global_cleanup();
}

void CurlHttpBackend::Start(std::shared_ptr<HttpRequest> request) {
    CURL* easy = multi_ ? curl_easy_init() : nullptr;
    if (!easy) {
        // Reported at the next Poll like any other failure.
        unstarted_.push_back(std::move(request));
        return;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    const HttpRequest& r = *transfer->request;
    curl_easy_setopt(easy, CURLOPT_URL, r.Url().c_str());
    if (r.IsPost()) {
        // The request keeps its body for as long as the transfer runs.
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.Body().size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.Body().data());
        transfer->headers = curl_slist_append(nullptr, ("Content-Type: " + r.ContentType()).c_str());
        transfer->headers = curl_slist_append(transfer->headers, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, Http::kConnectTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, Http::kTotalTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    // Stops reading a reply longer than the request takes (returning less than given ends the transfer).
    using Write = size_t (*)(char*, size_t, size_t, void*);
    const Write append = [](char* data, size_t size, size_t count, void* user) -> size_t {
        auto& t = *static_cast<Transfer*>(user);
        if (t.request->TooLarge(t.body.size() + size * count)) {
            t.tooLarge = true;
            return 0;
        }
        t.body.append(data, size * count);
        return size * count;
    };
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, append);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, ReadHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer->statusLine);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        unstarted_.push_back(std::move(transfer->request));
        return;
    }
    transfers_.emplace(easy, std::move(transfer));
}

void CurlHttpBackend::Poll() {
    auto* multi = static_cast<CURLM*>(multi_);
    std::vector<std::shared_ptr<HttpRequest>> unstarted;
    unstarted.swap(unstarted_);
    for (const auto& request : unstarted)
        Fail(*request, "Cannot start the request");
    if (transfers_.empty()) return;

    int running = 0;
    curl_multi_perform(multi, &running);
    Finish();
    while (settling_ && !transfers_.empty()) {
        curl_multi_poll(multi, nullptr, 0, 100, nullptr);
        curl_multi_perform(multi, &running);
        Finish();
    }
}

// Hands the ended transfers their outcome.
void CurlHttpBackend::Finish() {
    auto* multi = static_cast<CURLM*>(multi_);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        auto node = transfers_.extract(easy);
        curl_multi_remove_handle(multi, easy);
        if (node.empty()) {
            curl_easy_cleanup(easy);
            continue;
        }
        Transfer& transfer = *node.mapped();
        if (result == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            Complete(*transfer.request, static_cast<int>(status), std::move(transfer.body), transfer.statusLine);
        } else if (transfer.tooLarge) {
            Fail(*transfer.request, transfer.request->TooLargeError());
        } else {
            Fail(*transfer.request, transfer.error[0] ? transfer.error : curl_easy_strerror(result));
        }
        curl_easy_cleanup(easy);
    }
}

}  // namespace qb
