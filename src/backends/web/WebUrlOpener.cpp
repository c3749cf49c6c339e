#include "WebUrlOpener.h"

// In WebUrlOpener.js.
extern "C" int qb_url_open(const char* url, int length);

namespace qb {

bool WebUrlOpener::Open(const std::string& url) {
    return qb_url_open(url.data(), static_cast<int>(url.size())) != 0;
}

}  // namespace qb
