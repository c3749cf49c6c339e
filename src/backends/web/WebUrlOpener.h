#pragma once

#include <string>

#include "device/UrlOpener.h"

namespace qb {

// Opens an address in a new tab of the browser, with no way back into the game's page (noopener). The address is
// handed to the page as a string, never evaluated.
class WebUrlOpener : public UrlOpener {
public:
    bool Open(const std::string& url) override;
};

}  // namespace qb
