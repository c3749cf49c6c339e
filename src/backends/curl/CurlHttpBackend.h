#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/HttpBackend.h"

namespace qb {

// Real HTTP through libcurl's multi interface: Poll drives every transfer without blocking and finishes those that
// ended. Redirects are followed; connecting may take Http::kConnectTimeoutSeconds, the whole request
// Http::kTotalTimeoutSeconds.
class CurlHttpBackend : public HttpBackend {
public:
    CurlHttpBackend();
    ~CurlHttpBackend() override;
    CurlHttpBackend(const CurlHttpBackend&) = delete;
    CurlHttpBackend& operator=(const CurlHttpBackend&) = delete;

    void Start(std::shared_ptr<HttpRequest> request) override;
    void Poll() override;

    // Each Poll waits until every transfer it drives has ended (at most its timeouts). Headless runs use it: their
    // simulated time must not run ahead while a reply travels, so a run against a real service goes the same way
    // every time.
    void SetSettling(bool on) { settling_ = on; }

private:
    void Finish();

    struct Transfer;

    void* multi_ = nullptr;  // CURLM*, kept opaque so this header does not pull in curl.h
    std::map<void*, std::unique_ptr<Transfer>> transfers_;  // by CURL* easy handle
    std::vector<std::shared_ptr<HttpRequest>> unstarted_;   // failed at the next Poll
    bool settling_ = false;
};

}  // namespace qb
