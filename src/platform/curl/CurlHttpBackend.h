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

private:
    struct Transfer;

    void* multi_ = nullptr;  // CURLM*, kept opaque so this header does not pull in curl.h
    std::map<void*, std::unique_ptr<Transfer>> transfers_;  // by CURL* easy handle
    std::vector<std::shared_ptr<HttpRequest>> unstarted_;   // failed at the next Poll
};

}  // namespace qb
