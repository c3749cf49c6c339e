#pragma once

#include <string>
#include <vector>

#include "device/UrlOpener.h"

namespace qb {

// Opens nothing: headless runs and tests keep the addresses they were asked to open, and log each one.
class RecordingUrlOpener : public UrlOpener {
public:
    bool Open(const std::string& url) override;
    const std::vector<std::string>& opened() const { return opened_; }

private:
    std::vector<std::string> opened_;
};

}  // namespace qb
