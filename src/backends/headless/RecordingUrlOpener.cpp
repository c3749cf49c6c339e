#include "RecordingUrlOpener.h"

#include "base/Log.h"

namespace qb {

bool RecordingUrlOpener::Open(const std::string& url) {
    opened_.push_back(url);
    Log::Info("Open URL: " + url);
    return true;
}

}  // namespace qb
